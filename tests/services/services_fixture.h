#pragma once
// A game started through its loading scene with deployment settings of the test's own, a
// loopback HTTPS server whose certificate only the settings' CA file trusts, and frames that
// also run the main thread's dispatch queue as the frame loop does.

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/data/prefs.h"
#include "engine/data/settings.h"
#include "net_fixture.h"
#include "services/consent_service.h"
#include "services/remote_values.h"
#include "shell/game_mgr.h"
#include "shell/scenes.h"
#include "tests/shell/shell_fixture.h"

class ServicesGameTest : public ShellTest {
protected:
    GameMgr* root = nullptr;
    std::optional<HttpsTestServer> server;
    std::string caFile;

    void SetUp() override {
        ShellTest::SetUp();
        DropProxyEnvironment();
        engine::Dispatch::Clear();
        ConsentService::ResetForTests();
        RemoteValues::ResetForTests();
        caFile = ServerCertificate().WritePem(dir / "ca.pem");
        server.emplace(ServerCertificate());
    }
    void TearDown() override {
        Clean();
        engine::Dispatch::Clear();
        server.reset();
        ConsentService::ResetForTests();
        RemoteValues::ResetForTests();
        ShellTest::TearDown();
    }

    std::filesystem::path ConfigDir() const { return dir / "config"; }

    // Writes the deployment settings and reads them.
    void WriteSettings(const nlohmann::json& settings) {
        std::filesystem::create_directories(ConfigDir());
        std::ofstream(ConfigDir() / "settings.json") << settings.dump();
        engine::Settings::Load((ConfigDir() / "settings.json").string());
    }
    // Settings that fetch the Android document from the test server, trusting its certificate.
    nlohmann::json ServerSettings(const std::string& path = "/Adc/quarn_android.json") const {
        return {{"URL_CONFIG_ANDROID", server->Url(path)}, {"SERVER_CA_FILE", caFile}};
    }

    static void NetFrame() {
        engine::Dispatch::Drain();
        Frame();
    }
    static void NetFrames(int n) {
        for (int i = 0; i < n; ++i) NetFrame();
    }
    // Frames until `done` holds, waiting a little between them for the download thread.
    static bool FramesUntil(const std::function<bool()>& done) { return DrainUntil(done, [] { Frame(); }); }

    void StartGame() {
        RegisterShellContent();
        engine::World::Get().LoadScene(kLoadingSceneName);
        for (int i = 0; i < 400 && !(GameMgr::instance && GameMgr::instance->StartupCompleted()); ++i) NetFrame();
        root = GameMgr::instance;
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->StartupCompleted());
    }
    // Ends the run as quitting does (the preferences written) and starts the game again.
    void Restart() {
        engine::Prefs::Save();
        Clean();
        engine::Dispatch::Clear();
        ConsentService::ResetForTests();
        RemoteValues::ResetForTests();
        engine::Prefs::Load((dir / "prefs.json").string());
        StartGame();
    }
};
