#pragma once
// The game's two sources of configuration, each with a built-in default: the server
// app-configuration (one JSON document per platform, downloaded at every start) and the remote
// values (named numbers such as "inter_delay").
//
//   const auto& c = gameMgr->remoteConfigMgr->Android_config;      // every reader uses Android
//   if (c.ads_show_inter == 1) ...
//   double interval = RemoteConfigMgr::GetValueRemoteConfig<double>(RemoteKey::InterDelay);
//
// - At creation (LoadDefaultConfig) the records hold the built-in defaults, then the last good
//   document of the previous runs (kept under the preferences "android_config" and "ios_config")
//   when it still reads as a record; a stored text that does not gives one logged line and is
//   ignored.
// - UpdateConfig downloads both documents from the addresses in the deployment settings
//   "URL_CONFIG_ANDROID" and "URL_CONFIG_IOS" (https only; neither set: nothing is fetched, one
//   information line), through ServerMgr. A document that arrives and reads as a record replaces that
//   record whole (a key it lacks gives 0 or empty, not the built-in default) and is kept for the
//   next start. A failed download, or a document that is not a JSON object or has a field of the
//   wrong type, leaves the record as it was, with one logged line.
// - The remote values come from the remote-values service (services/remote_values.h): fetched
//   at UpdateConfig and active from a later frame when the fetch succeeded; until then, and for
//   any value that is not a finite number of at least 0, the key's default applies.
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class GameMgr;

enum class RemoteKey { InterDelay = 0 };

class RemoteConfigMgr {
public:
    // The server app-configuration. Numbers are whole numbers, texts are strings (a JSON null
    // or a key left out reads as empty).
    struct ModelConfigGameServer {
        std::string version_name;
        int version_code = 0;
        int ads_show_banner = 0;  // on when exactly 1
        int ads_show_inter = 0;   // on when exactly 1
        int ads_show_native = 0;
        int ads_show_reward = 0;  // on when exactly 1
        int inter_start = 0;
        int inter_delay = 0;  // the toolbars' own interstitial interval, seconds
        std::string ads_banner;
        std::string ads_inter;
        std::string ads_native;
        std::string ads_reward;
        std::string ads_account;
        std::string product;
        int update_mode = 0;  // 1: offer the update prompt on the home screen
        std::string update_tile;
        std::string update_message;
        std::string update_action;
        std::string update_link;
        int update_is_ads = 0;
        int banner_reload = 0;
        int event_inter_play = 0;

        // The record of a document, or nothing with `error` saying why (not JSON, not an
        // object, or the first field of the wrong type).
        static std::optional<ModelConfigGameServer> FromJson(std::string_view text, std::string& error);
        bool operator==(const ModelConfigGameServer&) const = default;
    };

    // RemoteKey -> (key text, default).
    static const std::map<RemoteKey, std::pair<std::string, int>>& dictKeysRemoteConfig();

    explicit RemoteConfigMgr(GameMgr* gameMgr);
    ~RemoteConfigMgr();
    RemoteConfigMgr(const RemoteConfigMgr&) = delete;
    RemoteConfigMgr& operator=(const RemoteConfigMgr&) = delete;

    GameMgr* gameMgr;
    ModelConfigGameServer Android_config;
    ModelConfigGameServer Ios_config;

    // The built-in defaults, then the stored documents; hands the remote values' defaults to
    // their service. Called by the root when it is created.
    void LoadDefaultConfig();
    // Starts the two downloads and the fetch of the remote values, without waiting.
    void UpdateConfig();
    // Fetches the remote values; they are activated in a later frame when the fetch succeeded.
    static void FetchRemoteDataAsync();

    // The current remote value of `keyRemote`, read as T: a 32- or 64-bit signed integer (the
    // whole part, held to T's range), float or double, or std::string (its text, "60"); any
    // other T gives T{}.
    template <class T>
    static T GetValueRemoteConfig(RemoteKey keyRemote);

    const ModelConfigGameServer& GetConfigPlatform() const { return Android_config; }

    // The record LoadDefaultConfig starts from, per platform.
    static ModelConfigGameServer DefaultAndroidConfig();
    static ModelConfigGameServer DefaultIosConfig();

    // Documents whose download has not ended yet (tests).
    int DownloadsPending() const { return downloadsPending; }

private:
    enum class Platform { Android, Ios };
    void Download(Platform platform, const std::string& url);
    void Accept(Platform platform, const std::string& url, const std::string& text);
    static double RemoteNumber(RemoteKey keyRemote);
    static std::string RemoteText(RemoteKey keyRemote);

    int downloadsPending = 0;
    // Cleared when the manager goes, so a download that ends later changes nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

template <class T>
T RemoteConfigMgr::GetValueRemoteConfig(RemoteKey keyRemote) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        const double v = RemoteNumber(keyRemote);
        if constexpr (std::is_same_v<T, float>) {
            constexpr double top = std::numeric_limits<float>::max();
            return static_cast<float>(v > top ? top : v < -top ? -top : v);
        } else {
            return v;
        }
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool> &&
                         (sizeof(T) == 4 || sizeof(T) == 8)) {
        // The whole part, held to T's range (a double at T's top rounds up past it).
        const double v = RemoteNumber(keyRemote);
        if (v != v) return T{};
        constexpr double top = static_cast<double>(std::numeric_limits<T>::max());
        constexpr double bottom = static_cast<double>(std::numeric_limits<T>::min());
        if (v >= top) return std::numeric_limits<T>::max();
        if (v <= bottom) return std::numeric_limits<T>::min();
        return static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return RemoteText(keyRemote);
    } else {
        return T{};
    }
}
