#pragma once
// Analytics: usage events, the ad-impression report and the attribution record of ad revenue,
// each appended as one JSON line to the analytics log in the data folder.
//
//   AnalyticsLogMgr::Open(engine::Files::DataDir());   // the root does this when it is built
//   AnalyticsLogMgr::LogEvent("PlayQuarn");
//   // {"time":"2025-03-04T05:06:07.089Z","name":"PlayQuarn","params":{}}
//
//   // The ad adapter, for every paid impression, attribution first:
//   AnalyticsLogMgr::AttributionTrackRevenue(impression);
//   AnalyticsLogMgr::AnalyticsTrackRevenue(impression);
//
// - A line holds "time" (UTC, ISO 8601 with milliseconds), "name" and "params" (an object whose
//   entries keep the order they were given in). Nothing personal is recorded: no device, player,
//   account or network address, only what the caller passes.
// - The log is "analytics.jsonl"; before a line would take it past 1 MiB it is rotated, keeping
//   two old files ("analytics.jsonl.1", the newer, and "analytics.jsonl.2").
// - Every event also writes one information line "Analytics event NAME" to the engine log (the
//   event name only: no parameters, so no ad-unit id reaches the engine log).
// - While no analytics log is open (a test of one screen, before the root is built) events go
//   to the engine log only. A log that cannot be written gives one logged error; its lines are
//   dropped until writing works again.
// Main thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class AnalyticsLogMgr {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr int kOldFilesKept = 2;

    // The names of the two revenue records.
    static constexpr const char* kAdImpressionEvent = "ad_impression";
    static constexpr const char* kAttributionEvent = "attribution_ad_revenue";
    // Deployment settings of the revenue records (text; "house" when absent): the ad-mediation
    // platform's name ("ad_platform") and its source id for revenue (the attribution "source").
    static constexpr const char* kSettingAdPlatform = "Mediation_PlatformName";
    static constexpr const char* kSettingRevenueSource = "Mediation_RevenueSource";

    // One parameter of an event: text, a whole number or a floating-point number.
    struct Parameter {
        std::string name;
        std::variant<std::string, std::int64_t, double> value;
    };

    // What the ad network reports for one paid impression.
    struct AdImpressionData {
        std::string adUnitIdentifier;  // the ad-unit id
        std::string adFormat;          // for example "BANNER", "INTER", "REWARDED"
        std::string networkName;       // the network that filled the impression
        std::string placement;
        double revenue = 0;  // US dollars
    };

    // Opens the analytics log in `folder` (the data folder), closing one opened before. The file
    // itself is first touched by the first event.
    static void Open(const std::string& folder);
    static void Close();
    static bool IsOpen();
    // The open log's path (empty when none is open).
    static std::string FilePath();

    // An event without parameters.
    static void LogEvent(const std::string& customEventName);
    static void LogEvent(const std::string& customEventName, const std::vector<Parameter>& parameters);

    // "ad_impression" with "ad_platform", "ad_source" (network), "ad_unit_name", "ad_format",
    // "value" (revenue) and "currency" ("USD"), in this order.
    static void AnalyticsTrackRevenue(const AdImpressionData& impressionData);
    // "attribution_ad_revenue" with "source", "revenue", "currency" ("USD"), "network", "ad_unit"
    // and "placement", in this order.
    static void AttributionTrackRevenue(const AdImpressionData& adInfo);

    // Replaces the clock that stamps the lines (tests); nullptr restores the system clock.
    static void SetClockForTests(std::function<std::chrono::system_clock::time_point()> clock);
    // "2025-03-04T05:06:07.089Z".
    static std::string FormatTime(std::chrono::system_clock::time_point time);
};
