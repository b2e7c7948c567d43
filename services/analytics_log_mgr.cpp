/*
 * Turns usage events and ad revenue reports into JSON lines and hands them to a size-limited
 * rotating file. Both LogEvent overloads build a parameter object and meet in Append, where the
 * time is stamped and the line written; the two revenue records are ordinary events with a fixed
 * parameter list. The open file and the replaceable clock sit in one function-local state object,
 * and lines reach the file only between Open and Close.
 */
#include "services/analytics_log_mgr.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/data/rotating_file.h"
#include "engine/data/settings.h"
#include "engine/scene/log.h"

namespace {

constexpr const char* kCurrency = "USD";
constexpr const char* kDefaultPlatform = "house";

struct AnalyticsState {
    std::unique_ptr<engine::RotatingFile> file;
    std::function<std::chrono::system_clock::time_point()> clock;
};
AnalyticsState& S() {
    static AnalyticsState s;
    return s;
}

// An empty clock function means the system clock, which is how passing nullptr to SetClockForTests
// restores it.
std::chrono::system_clock::time_point Now() { return S().clock ? S().clock() : std::chrono::system_clock::now(); }

void Append(const std::string& name, nlohmann::ordered_json params) {
    engine::Log::Info("Analytics event " + engine::Log::Escape(name));
    // The engine log line comes before this check, so an event still leaves a trace while no file
    // is open.
    if (!S().file) return;
    // The ordered type writes keys as inserted: time, name, params. The plain json type would sort
    // them to name, params, time.
    nlohmann::ordered_json line;
    line["time"] = AnalyticsLogMgr::FormatTime(Now());
    line["name"] = name;
    line["params"] = std::move(params);
    // Text from outside that is not UTF-8 is written with replacement characters, never refused.
    S().file->AppendLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

void AnalyticsLogMgr::Open(const std::string& folder) {
    S().file = std::make_unique<engine::RotatingFile>(folder + "/" + kFileName, kMaxFileBytes, kOldFilesKept);
}

void AnalyticsLogMgr::Close() { S().file.reset(); }

bool AnalyticsLogMgr::IsOpen() { return S().file != nullptr; }

std::string AnalyticsLogMgr::FilePath() { return S().file ? S().file->Path() : std::string(); }

void AnalyticsLogMgr::LogEvent(const std::string& customEventName) { Append(customEventName, nlohmann::ordered_json::object()); }

void AnalyticsLogMgr::LogEvent(const std::string& customEventName, const std::vector<Parameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A name given twice keeps its first position but takes the last value, since the second
    // assignment finds the existing key: a=1, b=2, a=3 gives a=3, b=2.
    for (const Parameter& p : parameters)
        std::visit([&](const auto& value) { params[p.name] = value; }, p.value);
    Append(customEventName, std::move(params));
}

void AnalyticsLogMgr::AnalyticsTrackRevenue(const AdImpressionData& impressionData) {
    LogEvent(kAdImpressionEvent, {
                                     {"ad_platform", engine::Settings::Get(kSettingAdPlatform, kDefaultPlatform)},
                                     {"ad_source", impressionData.networkName},
                                     {"ad_unit_name", impressionData.adUnitIdentifier},
                                     {"ad_format", impressionData.adFormat},
                                     {"value", impressionData.revenue},
                                     {"currency", std::string(kCurrency)},
                                 });
}

void AnalyticsLogMgr::AttributionTrackRevenue(const AdImpressionData& adInfo) {
    LogEvent(kAttributionEvent, {
                                    {"source", engine::Settings::Get(kSettingRevenueSource, kDefaultPlatform)},
                                    {"revenue", adInfo.revenue},
                                    {"currency", std::string(kCurrency)},
                                    {"network", adInfo.networkName},
                                    {"ad_unit", adInfo.adUnitIdentifier},
                                    {"placement", adInfo.placement},
                                });
}

void AnalyticsLogMgr::SetClockForTests(std::function<std::chrono::system_clock::time_point()> clock) {
    S().clock = std::move(clock);
}

std::string AnalyticsLogMgr::FormatTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Floor division, so a moment before 1970 still has its milliseconds in 0..999.
    std::int64_t seconds = ms / 1000;
    std::int64_t millis = ms % 1000;
    // Integer division truncates toward zero, so -1 ms splits into 0 s and -1 ms; the correction
    // makes that -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    // The precision n limits the copy to what strftime wrote, and is 0 if the text did not fit.
    // Milliseconds are padded to three digits, so 7 becomes 007.
    std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
    return out;
}
