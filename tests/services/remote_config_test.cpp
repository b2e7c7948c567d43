// The server app-configuration of a started game against a loopback HTTPS server: which
// documents replace the record, which leave the previous one with one logged line, and what the
// next start begins from.

#include <cstring>

#include "engine/scene/log.h"
#include "services/remote_config_mgr.h"
#include "services/server_mgr.h"
#include "services_fixture.h"
#include "shell/prefs_mgr.h"

using engine::LogCapture;
using engine::LogLevel;
using Model = RemoteConfigMgr::ModelConfigGameServer;
// Runs the started game against replies chosen by each test and compares whole records, so a field
// that changes unasked fails the test too. The usual path is to write the settings, route a reply,
// start the game, pump frames until no download is pending, then look at the record and at the
// stored text. Settings come before the start because the manager takes its addresses from them.
// Stored documents travel between runs through the preferences, which Restart saves and loads
// again, and `root` points at the new game afterwards.
constexpr auto Doc = HttpsTestServer::Doc;

namespace {

// The same path that ServerSettings() uses by default, so a route set here answers the game's own
// Android request.
constexpr const char* kAndroidPath = "/Adc/quarn_android.json";
constexpr const char* kIosPath = "/Adc/quarn_ios.json";

// Every field set, plus a key the record does not know.
constexpr const char* kFullDocument = R"({"version_name":"1.2","version_code":7,"ads_show_banner":0,"ads_show_inter":2,
"ads_show_native":1,"ads_show_reward":1,"inter_start":5,"inter_delay":30,"ads_banner":"b","ads_inter":"i",
"ads_native":"","ads_reward":"r","ads_account":null,"product":"p","update_mode":1,"update_tile":"New",
"update_message":"Get it","update_action":"Update","update_link":"https://example.org/app","update_is_ads":0,
"banner_reload":45,"event_inter_play":3,"unknown_key":[1,2]})";

// The record that kFullDocument must give, field by field. A change to one needs the same change
// in the other, since several tests compare the two.
Model FullRecord() {
    Model m;
    m.version_name = "1.2";
    m.version_code = 7;
    m.ads_show_banner = 0;
    m.ads_show_inter = 2;
    m.ads_show_native = 1;
    m.ads_show_reward = 1;
    m.inter_start = 5;
    m.inter_delay = 30;
    m.ads_banner = "b";
    m.ads_inter = "i";
    m.ads_native = "";
    m.ads_reward = "r";
    // The document has null here, which reads as empty text; `unknown_key` has no counterpart at
    // all.
    m.ads_account = "";
    m.product = "p";
    m.update_mode = 1;
    m.update_tile = "New";
    m.update_message = "Get it";
    m.update_action = "Update";
    m.update_link = "https://example.org/app";
    m.update_is_ads = 0;
    m.banner_reload = 45;
    m.event_inter_play = 3;
    return m;
}

// What the game held before each case.
constexpr const char* kPreviousDocument = R"({"version_code":3,"ads_show_banner":1,"ads_show_inter":1,"inter_delay":45})";
// Sets just the four fields that kPreviousDocument names. The others keep the values of a fresh
// Model, which is also what a document lacking those keys must produce.
Model PreviousRecord() {
    Model m;
    m.version_code = 3;
    m.ads_show_banner = 1;
    m.ads_show_inter = 1;
    m.inter_delay = 45;
    return m;
}

class RemoteConfigTest : public ServicesGameTest {
protected:
    // Asks for the documents again and waits until both downloads ended.
    void Update() {
        root->remoteConfigMgr->UpdateConfig();
        ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    }
};

// The first start takes the previous document through a real download, which proves that the text
// and PreviousRecord() agree before the table relies on both. Each row then puts back the record,
// the stored text and the request options, so no row depends on the one before it.
TEST_F(RemoteConfigTest, EachReplyLeavesTheRightConfiguration) {
    WriteSettings(ServerSettings());
    server->Route(kAndroidPath, Doc(kPreviousDocument));
    StartGame();
    // StartGame returns when the startup has completed, which does not mean that the download has
    // ended, so the test waits for that separately.
    ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    ASSERT_EQ(root->remoteConfigMgr->Android_config, PreviousRecord());

    // Padded with spaces to 64 << 10 = 65536 bytes. Blanks after a JSON value are legal, so the
    // padded text still parses to PreviousRecord(), and only the size decides; `over` has 65537
    // bytes.
    const std::string exact = std::string(kPreviousDocument) + std::string((std::size_t{64} << 10) - std::strlen(kPreviousDocument), ' ');
    const std::string over = exact + " ";
    Model onlyUpdate;
    onlyUpdate.update_mode = 1;
    // Version 4 instead of 3 makes the result differ from the previous record, so a refused
    // document could not pass for a taken one.
    Model nullText = PreviousRecord();
    nullText.version_code = 4;
    struct Case {
        const char* name;
        HttpsTestServer::Reply reply;
        bool taken;      // the document replaces the record (else the previous one stays)
        Model expected;  // when taken
        std::string ca = "server";  // "server", "stranger" or "" (the system's)
        // Ten seconds is also what the game itself asks for. Only the held reply lowers it, to 300
        // ms, so that the row ends quickly.
        int timeoutMs = 10000;
    };
    // Refusal is all or nothing: one field of the wrong type or out of range, such as 3000000000
    // for an int, leaves every field of the previous record in place. Null is accepted for a text
    // but not for a number.
    const Case cases[] = {
        {"a full document", Doc(kFullDocument), true, FullRecord()},
        {"only update_mode: every other field 0 or empty", Doc(R"({"update_mode":1})"), true, onlyUpdate},
        {"a null text reads as empty", Doc(R"({"version_code":4,"ads_show_banner":1,"ads_show_inter":1,"inter_delay":45,"update_link":null})"), true, nullText},
        {"exactly 64 KiB", Doc(exact), true, PreviousRecord()},
        {"a slow server within the time", Doc(kFullDocument).Delay(300), true, FullRecord()},
        {"moved to another https address", Doc("").Status(301).Header("Location: " + server->Url("/elsewhere.json")), true, FullRecord()},
        {"damaged JSON", Doc(R"({"ads_show_banner":1,)"), false, {}},
        {"empty", Doc(""), false, {}},
        {"an array", Doc("[1,2]"), false, {}},
        {"a number", Doc("5"), false, {}},
        {"a switch as text", Doc(R"({"ads_show_banner":"1"})"), false, {}},
        {"a switch with a fraction", Doc(R"({"ads_show_inter":1.5})"), false, {}},
        {"a switch as true", Doc(R"({"ads_show_reward":true})"), false, {}},
        {"a switch past the int range", Doc(R"({"version_code":3000000000})"), false, {}},
        {"a switch of null", Doc(R"({"update_mode":null})"), false, {}},
        {"a text as a number", Doc(R"({"update_link":5})"), false, {}},
        {"a text as an object", Doc(R"({"version_name":{}})"), false, {}},
        {"a number past a double", Doc(R"({"version_code":1e999})"), false, {}},
        {"one byte past 64 KiB", Doc(over), false, {}},
        {"one byte past 64 KiB in chunks", Doc(over).Chunked(), false, {}},
        {"not found", Doc(kFullDocument).Status(404), false, {}},
        {"a server error", Doc(kFullDocument).Status(503), false, {}},
        {"moved to an http address", Doc("").Status(302).Header("Location: http://127.0.0.1:" + std::to_string(server->Port()) + "/elsewhere.json"), false, {}},
        {"too slow", Doc(kFullDocument).Hold(), false, {}, "server", 300},
        {"a certificate trusted only through another CA file", Doc(kFullDocument), false, {}, "stranger"},
        {"a certificate not among the system's", Doc(kFullDocument), false, {}, ""},
    };
    // Both redirect rows point here, and the document is a good one. Following the https redirect
    // must therefore give FullRecord(), while the http one must leave the record as it was.
    server->Route("/elsewhere.json", Doc(kFullDocument));
    const std::string strangerCa = StrangerCertificate().WritePem(dir / "stranger.pem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->remoteConfigMgr->Android_config = PreviousRecord();
        // Written straight to the preference, so that a refused reply can be shown to leave the
        // stored text alone as well as the record.
        engine::Prefs::SetString("android_config", kPreviousDocument);
        root->serverMgr->requestOptions.caFile = c.ca == "server" ? caFile : c.ca == "stranger" ? strangerCa : "";
        root->serverMgr->requestOptions.timeout = std::chrono::milliseconds(c.timeoutMs);
        server->Route(kAndroidPath, c.reply);
        // Starts after the row's preparation and before the download, so the count covers this
        // row's own lines.
        LogCapture log;
        Update();
        // Comes after Update() on purpose: the held reply must still be held when the 300 ms run
        // out, or the row would not time out.
        server->Release();
        if (c.taken) {
            EXPECT_EQ(root->remoteConfigMgr->Android_config, c.expected);
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
            // Needed beside the record check for the row of exactly 64 KiB: its record equals the
            // previous one, and only the stored text, now with its padding, shows that the
            // document was taken.
            EXPECT_NE(engine::Prefs::GetString("android_config"), kPreviousDocument);
        } else {
            EXPECT_EQ(root->remoteConfigMgr->Android_config, PreviousRecord());
            EXPECT_EQ(engine::Prefs::GetString("android_config"), kPreviousDocument);
            // Exactly one line for each refused document: silence would hide the failure, and a
            // second line would report it twice.
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        }
        // The iOS address is not set: that record is never touched.
        EXPECT_EQ(root->remoteConfigMgr->Ios_config, RemoteConfigMgr::DefaultIosConfig());
    }
    // The reply of the held case went nowhere: nothing changed after it.
    NetFrames(10);
    // Holds because the last rows of the table are refused ones. A row ending with FullRecord()
    // placed last would make this check fail.
    EXPECT_EQ(root->remoteConfigMgr->Android_config, PreviousRecord());
}

// Reads the options the game set up for itself, before any test changes them. The limit of 65536
// bytes is the one that the 64 KiB rows above probe from both sides, and the CA file comes from
// the SERVER_CA_FILE setting.
TEST_F(RemoteConfigTest, DownloadsAskForWhatTheConfigurationNeeds) {
    WriteSettings(ServerSettings());
    StartGame();
    const engine::WebRequestOptions& o = root->serverMgr->requestOptions;
    EXPECT_EQ(o.maxBytes, std::size_t{65536});
    EXPECT_EQ(o.timeout, std::chrono::seconds(10));
    EXPECT_EQ(o.connectTimeout, std::chrono::seconds(5));
    EXPECT_EQ(o.maxRedirects, 3);
    EXPECT_EQ(o.caFile, caFile);
}

// The comparison is with the text as sent, including its line breaks, the null and the unknown
// key. Storing a record written out again as JSON would lose those and fail here.
TEST_F(RemoteConfigTest, TheStoredTextOfADocumentIsTheTextThatCame) {
    WriteSettings(ServerSettings());
    server->Route(kAndroidPath, Doc(kFullDocument));
    StartGame();
    ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    EXPECT_EQ(root->remoteConfigMgr->Android_config, FullRecord());
    EXPECT_EQ(root->prefsMgr->AndroidConfig(), kFullDocument);
    // One start makes one request for the document.
    EXPECT_EQ(server->Requests(kAndroidPath), 1);
}

TEST_F(RemoteConfigTest, BothDocumentsGoToTheirOwnRecordInEitherOrder) {
    WriteSettings({{"URL_CONFIG_ANDROID", server->Url(kAndroidPath)},
                   {"URL_CONFIG_IOS", server->Url(kIosPath)},
                   {"SERVER_CA_FILE", caFile}});
    for (bool iosFirst : {true, false}) {
        SCOPED_TRACE(iosFirst ? "the iOS document first" : "the Android document first");
        // The delay fixes the order of arrival: with `iosFirst` the Android reply waits 200 ms and
        // the iOS reply goes out at once, and the second pass swaps them.
        server->Route(kAndroidPath, Doc(kFullDocument).Delay(iosFirst ? 200 : 0));
        server->Route(kIosPath, Doc(R"({"version_code":9,"ads_show_banner":1})").Delay(iosFirst ? 0 : 200));
        // `root` is null until the first StartGame, so the first pass starts the game and the
        // second restarts it.
        if (root)
            Restart();
        else
            StartGame();
        ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
        EXPECT_EQ(root->remoteConfigMgr->Android_config, FullRecord());
        // The record for the running platform is expected to be the Android one here, whichever
        // document came last.
        EXPECT_EQ(root->remoteConfigMgr->GetConfigPlatform(), FullRecord());
        Model ios;
        // The short iOS document replaces the whole record: `ads_show_inter` becomes 0 and does
        // not keep the 1 of the defaults.
        ios.version_code = 9;
        ios.ads_show_banner = 1;
        EXPECT_EQ(root->remoteConfigMgr->Ios_config, ios);
        EXPECT_EQ(root->prefsMgr->IOSConfig(), R"({"version_code":9,"ads_show_banner":1})");
    }
}

// Neither address is set, but the advertising identifiers are, since the default records take
// theirs from the settings.
TEST_F(RemoteConfigTest, WithoutAnAddressNothingIsFetchedAndTheDefaultsStay) {
    WriteSettings({{"SERVER_CA_FILE", caFile},
                   {"ID_DIRECT_ANDROID_BANNER", "ab"},
                   {"ID_DIRECT_ANDROID_INTERSTITIAL", "ai"},
                   {"ID_DIRECT_ANDROID_REWARDVIDEO", "ar"},
                   {"ID_DIRECT_IOS_BANNER", "ib"},
                   {"ID_DIRECT_IOS_INTERSTITIAL", "ii"},
                   {"ID_DIRECT_IOS_REWARDVIDEO", "ir"}});
    // Must exist before StartGame, because the line it looks for is logged while the game starts.
    LogCapture log;
    StartGame();
    // Thirty frames give an unwanted request time to show itself before the counts are read.
    NetFrames(30);
    EXPECT_EQ(server->Requests(kAndroidPath), 0);
    EXPECT_EQ(root->remoteConfigMgr->DownloadsPending(), 0);
    int noServerLines = 0;
    // Adds 1 for each line containing the text. The total must be 1 even though two addresses are
    // missing.
    for (const auto& line : log.lines) noServerLines += line.text.find("no configuration server is set") != std::string::npos;
    EXPECT_EQ(noServerLines, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    Model android;
    android.ads_show_banner = android.ads_show_inter = android.ads_show_native = android.ads_show_reward = 1;
    android.inter_delay = 60;
    android.ads_banner = "ab";
    android.ads_inter = "ai";
    android.ads_reward = "ar";
    EXPECT_EQ(root->remoteConfigMgr->Android_config, android);
    // The iOS defaults differ from the Android ones in the three identifiers and in
    // `banner_reload`, which is 60 here and stays at the Model's own value for Android.
    Model ios = android;
    ios.ads_banner = "ib";
    ios.ads_inter = "ii";
    ios.ads_reward = "ir";
    ios.banner_reload = 60;
    EXPECT_EQ(root->remoteConfigMgr->Ios_config, ios);
}

// Follows the stored text through several starts: kept while the server fails, replaced by a newer
// document, used without any server, and finally damaged. The steps build on each other, so their
// order matters.
TEST_F(RemoteConfigTest, TheLastGoodDocumentStandsInAtTheNextStartAndADamagedOneIsIgnored) {
    WriteSettings(ServerSettings());
    server->Route(kAndroidPath, Doc(kFullDocument));
    StartGame();
    ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    ASSERT_EQ(root->remoteConfigMgr->Android_config, FullRecord());

    // The next start holds the stored document from its creation on, before any download ends,
    // and keeps it while the server fails.
    server->Route(kAndroidPath, Doc("").Status(500));
    Restart();
    // The server now answers 500, so this record can only come from the stored text.
    EXPECT_EQ(root->remoteConfigMgr->Android_config, FullRecord());
    ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    EXPECT_EQ(root->remoteConfigMgr->Android_config, FullRecord());

    // A newer document replaces it, for this run and the next.
    server->Route(kAndroidPath, Doc(kPreviousDocument));
    Restart();
    ASSERT_TRUE(FramesUntil([this] { return root->remoteConfigMgr->DownloadsPending() == 0; }));
    EXPECT_EQ(root->remoteConfigMgr->Android_config, PreviousRecord());
    // Without an address the next start downloads nothing, so the record checked below must come
    // from the preferences. The damaged cases rely on these settings too: no reply can repair the
    // record or add error lines.
    WriteSettings({{"SERVER_CA_FILE", caFile}});
    Restart();
    EXPECT_EQ(root->remoteConfigMgr->Android_config, PreviousRecord());

    struct Case {
        const char* name;
        // A function and not a text, because one case stores an integer under the key.
        std::function<void()> store;
        // Empty text counts as nothing stored, so it gives the defaults without an error; text
        // that cannot be used costs one line.
        int errors;
    };
    const Case damaged[] = {
        {"not JSON", [] { engine::Prefs::SetString("android_config", "{oops"); }, 1},
        {"a field of the wrong type", [] { engine::Prefs::SetString("android_config", R"({"ads_show_banner":"yes"})"); }, 1},
        {"not text (the preference reports it)", [] { engine::Prefs::SetInt("android_config", 5); }, 1},
        {"empty", [] { engine::Prefs::SetString("android_config", ""); }, 0},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        // Changes the loaded preferences; the Save and Load inside Restart then carry the damaged
        // value into the next run.
        c.store();
        // Opened before Restart because the stored text is read during the start.
        LogCapture log;
        Restart();
        EXPECT_EQ(root->remoteConfigMgr->Android_config, RemoteConfigMgr::DefaultAndroidConfig());
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
    }
}

}  // namespace
