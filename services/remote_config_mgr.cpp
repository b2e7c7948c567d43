/*
 * Turns JSON text into typed configuration records, one per platform, and hands out remote numbers
 * under enum keys. Built-in defaults are laid down first, then text kept from an earlier run, then
 * freshly downloaded text; each layer replaces the whole record, and only if it parses completely.
 * Downloaded text is stored raw once it has passed the parser, so the same parser reads it again
 * at the next start. Remote numbers take a separate path: their defaults go to RemoteValues, which
 * fetches and activates them, and they are read back on demand. LoadDefaultConfig has to run
 * before UpdateConfig, because a fetch keeps only keys that already have a default.
 */
#include "services/remote_config_mgr.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <climits>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/scene/log.h"
#include "services/remote_values.h"
#include "services/server_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/prefs_mgr.h"

using engine::Log;
using Model = RemoteConfigMgr::ModelConfigGameServer;

namespace {

using Field = std::variant<int Model::*, std::string Model::*>;

// The record's fields in declaration order, each under its JSON key.
const std::vector<std::pair<const char*, Field>>& Fields() {
    // Built once, on the first call. FromJson walks this table and nothing else, so a record
    // member without a row here stays at 0 or empty whatever the document says, and the order of
    // rows decides which bad field is reported first.
    static const std::vector<std::pair<const char*, Field>> fields = {
        {"version_name", &Model::version_name},
        {"version_code", &Model::version_code},
        {"ads_show_banner", &Model::ads_show_banner},
        {"ads_show_inter", &Model::ads_show_inter},
        {"ads_show_native", &Model::ads_show_native},
        {"ads_show_reward", &Model::ads_show_reward},
        {"inter_start", &Model::inter_start},
        {"inter_delay", &Model::inter_delay},
        {"ads_banner", &Model::ads_banner},
        {"ads_inter", &Model::ads_inter},
        {"ads_native", &Model::ads_native},
        {"ads_reward", &Model::ads_reward},
        {"ads_account", &Model::ads_account},
        {"product", &Model::product},
        {"update_mode", &Model::update_mode},
        {"update_tile", &Model::update_tile},
        {"update_message", &Model::update_message},
        {"update_action", &Model::update_action},
        {"update_link", &Model::update_link},
        {"update_is_ads", &Model::update_is_ads},
        {"banner_reload", &Model::banner_reload},
        {"event_inter_play", &Model::event_inter_play},
    };
    return fields;
}

// A value from a document, short and safe enough to quote in a log line (escaped by the caller).
std::string Shown(const nlohmann::json& value) {
    // The replace handler matters: with the strict default, dump throws on text that is not valid
    // UTF-8.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return text;
}

// Accepts only JSON integers that fit an int and leaves `out` alone otherwise. So 60 and -5 pass,
// while 3000000000, 60.0, true and "60" are refused.
bool ReadInt(const nlohmann::json& value, int& out) {
    // The unsigned case must come first, because is_number_integer is also true for unsigned
    // values, and one above the int64 range would wrap when read as signed.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

const char* PlatformName(bool android) { return android ? "Android" : "iOS"; }

}  // namespace

// Parses without exceptions and gives all or nothing: the first bad field discards everything read
// so far. Unknown keys are ignored, and the empty object {} is a valid record of zeros and empty
// texts.
std::optional<Model> Model::FromJson(std::string_view text, std::string& error) {
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = std::string("a JSON ") + root.type_name() + ", not an object";
        return std::nullopt;
    }
    Model record;
    for (const auto& [key, field] : Fields()) {
        auto it = root.find(key);
        if (it == root.end()) continue;
        if (const auto* number = std::get_if<int Model::*>(&field)) {
            // get_if yields a pointer to the stored member pointer, hence two stars: one reaches
            // the member pointer, the other belongs to the .* that applies it to the record. A
            // JSON null fails here, unlike for a text.
            if (!ReadInt(*it, record.**number)) {
                error = std::string("the field '") + key + "' holds " + Shown(*it) + ", not a whole number in the int range";
                return std::nullopt;
            }
        } else {
            const auto text_ = std::get<std::string Model::*>(field);
            if (it->is_string()) {
                record.*text_ = it->get<std::string>();
            } else if (!it->is_null()) {
                error = std::string("the field '") + key + "' holds " + Shown(*it) + ", not a text";
                return std::nullopt;
            }
        }
    }
    return record;
}

const std::map<RemoteKey, std::pair<std::string, int>>& RemoteConfigMgr::dictKeysRemoteConfig() {
    static const std::map<RemoteKey, std::pair<std::string, int>> keys = {
        {RemoteKey::InterDelay, {"inter_delay", 60}},
    };
    return keys;
}

RemoteConfigMgr::RemoteConfigMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

RemoteConfigMgr::~RemoteConfigMgr() {
    // This is the only lasting owner of the flag, so resetting it expires every token held by a
    // running download, and their callbacks return before they touch the destroyed object.
    alive.reset();
    if (downloadsPending > 0)
        Log::Info("RemoteConfigMgr: " + std::to_string(downloadsPending) +
                  " configuration download(s) still running are dropped");
}

Model RemoteConfigMgr::DefaultAndroidConfig() {
    Model c;
    c.ads_show_banner = c.ads_show_inter = c.ads_show_native = c.ads_show_reward = 1;
    c.inter_start = 0;
    c.inter_delay = 60;
    c.ads_banner = AdsConfig::ID_DIRECT_ANDROID_BANNER();
    c.ads_inter = AdsConfig::ID_DIRECT_ANDROID_INTERSTITIAL();
    c.ads_reward = AdsConfig::ID_DIRECT_ANDROID_REWARDVIDEO();
    c.ads_native = "";
    return c;
}

// Starts from the Android record, so a default changed there, such as inter_delay = 60, changes
// here too unless it is overridden below.
Model RemoteConfigMgr::DefaultIosConfig() {
    Model c = DefaultAndroidConfig();
    c.ads_banner = AdsConfig::ID_DIRECT_IOS_BANNER();
    c.ads_inter = AdsConfig::ID_DIRECT_IOS_INTERSTITIAL();
    c.ads_reward = AdsConfig::ID_DIRECT_IOS_REWARDVIDEO();
    c.banner_reload = 60;
    return c;
}

void RemoteConfigMgr::LoadDefaultConfig() {
    Log::Info("RemoteConfigMgr.LoadDefaultConfig");
    Android_config = DefaultAndroidConfig();
    Ios_config = DefaultIosConfig();
    std::map<std::string, double> defaults;
    // Keyed by the text name, not the enum, since that is how the service looks values up; here it
    // gives "inter_delay" -> 60.
    for (const auto& [key, entry] : dictKeysRemoteConfig()) defaults[entry.first] = entry.second;
    RemoteValues::SetDefaults(std::move(defaults));

    // The last good documents of earlier runs stand in until new ones arrive.
    PrefsMgr* prefs = gameMgr ? gameMgr->prefsMgr.get() : nullptr;
    // Both records and the remote defaults are already complete at this point, so having no
    // preferences only means that no stored document is applied.
    if (!prefs) return;
    for (bool android : {true, false}) {
        const std::string stored = android ? prefs->AndroidConfig() : prefs->IOSConfig();
        if (stored.empty()) continue;
        std::string error;
        if (auto record = Model::FromJson(stored, error)) {
            (android ? Android_config : Ios_config) = std::move(*record);
        } else {
            Log::Error(std::string("RemoteConfigMgr: the stored ") + PlatformName(android) + " configuration ('" +
                       (android ? prefs->PrefAndroidConfig : prefs->PrefIOSConfig) + "') is damaged (" +
                       Log::Escape(error) + "); it is ignored");
        }
    }
}

// The two documents are independent: one missing address or failed download does not hold back the
// other. The remote values are fetched in every case, even with no address set.
void RemoteConfigMgr::UpdateConfig() {
    Log::Info("RemoteConfigMgr.UpdateConfig");
    const std::string androidUrl = ServerConfig::URL_CONFIG_ANDROID();
    const std::string iosUrl = ServerConfig::URL_CONFIG_IOS();
    if (androidUrl.empty() && iosUrl.empty()) {
        Log::Info("RemoteConfigMgr: no configuration server is set (URL_CONFIG_ANDROID, URL_CONFIG_IOS); the "
                  "configuration stays as it is");
    } else {
        for (bool android : {true, false}) {
            const std::string& url = android ? androidUrl : iosUrl;
            if (url.empty())
                Log::Info(std::string("RemoteConfigMgr: ") + (android ? "URL_CONFIG_ANDROID" : "URL_CONFIG_IOS") +
                          " is not set; that document is not fetched");
            else
                Download(android ? Platform::Android : Platform::Ios, url);
        }
    }
    FetchRemoteDataAsync();
}

// Starts one download and returns; the outcome reaches Accept through the callback. The url is
// captured by value because the caller's string is a local that may be gone by then.
void RemoteConfigMgr::Download(Platform platform, const std::string& url) {
    ServerMgr* server = gameMgr ? gameMgr->serverMgr.get() : nullptr;
    if (!server) {
        Log::Error("RemoteConfigMgr: no server manager to download the configuration with");
        return;
    }
    // Counted before the request is handed over, so the decrement in the callback always has its
    // matching increment, even if the callback were to run inside the call.
    ++downloadsPending;
    std::weak_ptr<bool> token = alive;
    server->DownloadFromURL(url, [this, token, platform, url](HttpRequestCallback result, const std::string& text) {
        // Must stay the first statement: everything after it uses `this`, which is valid only
        // while the token is.
        if (token.expired()) return;
        --downloadsPending;
        if (result == HttpRequestCallback::Success) Accept(platform, url, text);
    });
}

// Parses before changing anything, so unusable text touches neither the record in use nor the
// stored copy. Without preferences the new record still takes effect, but only for this run.
void RemoteConfigMgr::Accept(Platform platform, const std::string& url, const std::string& text) {
    const bool android = platform == Platform::Android;
    std::string error;
    std::optional<Model> record = Model::FromJson(text, error);
    if (!record) {
        Log::Error(std::string("RemoteConfigMgr: the ") + PlatformName(android) + " configuration from '" +
                   Log::Escape(url) + "' is not usable (" + Log::Escape(error) + "); the previous one stays");
        return;
    }
    (android ? Android_config : Ios_config) = std::move(*record);
    if (PrefsMgr* prefs = gameMgr ? gameMgr->prefsMgr.get() : nullptr) {
        if (android)
            prefs->SetAndroidConfig(text);
        else
            prefs->SetIOSConfig(text);
    }
    Log::Info(std::string("RemoteConfigMgr: the ") + PlatformName(android) + " configuration arrived");
}

void RemoteConfigMgr::FetchRemoteDataAsync() {
    // The callback captures nothing, so it may run after the manager is gone. Fetch records its
    // status before calling back, so the status tested here is the one of the fetch just
    // delivered.
    RemoteValues::Fetch([] {
        // On failure the service keeps what it had; the reason was logged where it arose.
        if (RemoteValues::LastFetchStatus() == RemoteValues::FetchStatus::Success) RemoteValues::Activate();
    });
}

// Looks up the text name and default of the key, then asks the service; a key missing from the
// table gives 0.
double RemoteConfigMgr::RemoteNumber(RemoteKey keyRemote) {
    const auto& keys = dictKeysRemoteConfig();
    auto it = keys.find(keyRemote);
    // The key's own default also holds before the service was given the defaults.
    return it == keys.end() ? 0.0 : RemoteValues::GetNumber(it->second.first, it->second.second);
}

// Builds the text from the number, not from the fetched document, so 60.0 in the file reads as
// "60" and 2.5 as "2.5".
std::string RemoteConfigMgr::RemoteText(RemoteKey keyRemote) {
    const double v = RemoteNumber(keyRemote);
    char text[32];
    // Whole numbers as they are written ("60", "4000000000"); others in their shortest form.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        // Below 1e15 a whole number has at most 15 digits and a sign, which fits the 32 characters
        // with room to spare.
        std::snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string();
}
