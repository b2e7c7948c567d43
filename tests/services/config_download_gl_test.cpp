// The game binary, headless, against a loopback HTTPS server: a server that holds its reply does
// not hold up a single frame, and a server that answers gives the game its configuration, kept
// for the next start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "net_fixture.h"
#include "tests/support/run_game.h"

namespace {

constexpr const char* kPath = "/Adc/quarn_android.json";

class ConfigDownloadGameTest : public NetTest {
protected:
    std::optional<HttpsTestServer> server;
    std::optional<std::string> savedConfigHome;

    void SetUp() override {
        NetTest::SetUp();
        server.emplace(ServerCertificate());
        // The game reads its settings from $XDG_CONFIG_HOME/quarn/settings.json.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfigHome = old;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        std::filesystem::create_directories(dir / "config" / "quarn");
        std::ofstream(dir / "config" / "quarn" / "settings.json")
            << nlohmann::json{{"URL_CONFIG_ANDROID", server->Url(kPath)}, {"SERVER_CA_FILE", caFile}}.dump();
    }
    void TearDown() override {
        if (savedConfigHome)
            ::setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        server.reset();
        NetTest::TearDown();
    }
    RunResult Run(int frames) {
        return RunGame("--headless --frames " + std::to_string(frames) + " --trace --data-dir " + (dir / "data").string());
    }
};

TEST_F(ConfigDownloadGameTest, AServerThatHoldsItsReplyHoldsUpNoFrame) {
    // The reply is sent only after the game has ended: every frame ran while the download waited.
    server->Route(kPath, HttpsTestServer::Doc(R"({"ads_show_banner":0})").Hold());
    const RunResult r = Run(100);
    server->Release();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(server->Requests(kPath), 1);
    EXPECT_NE(r.output.find("RemoteConfigMgr.UpdateConfig"), std::string::npos);
    EXPECT_NE(r.output.find("1 configuration download(s) still running are dropped"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("failed"), std::string::npos) << r.output;
}

TEST_F(ConfigDownloadGameTest, AnAnsweringServerGivesTheGameItsConfigurationAndItIsKept) {
    const std::string document = R"({"version_code":8,"ads_show_banner":0,"ads_show_inter":1})";
    server->Route(kPath, HttpsTestServer::Doc(document));
    RunResult r = Run(300);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the Android configuration arrived"), std::string::npos) << r.output;
    std::ifstream prefsFile(dir / "data" / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(prefsFile, nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs.value("android_config", ""), document);
}

}  // namespace
