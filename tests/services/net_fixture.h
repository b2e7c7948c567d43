#pragma once
// What the download tests share: one certificate for the loopback server per program, a
// folder of the test's own, and a main-thread pump that waits for the download thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/jobs/dispatch.h"
#include "https_test_server.h"

// The proxies of the machine running the tests must not carry the loopback requests away.
inline void DropProxyEnvironment() {
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
}

// The server's certificate (for 127.0.0.1 only) and another one nobody serves.
inline const TestCertificate& ServerCertificate() {
    static const TestCertificate cert = TestCertificate::Make({"IP:127.0.0.1"});
    return cert;
}
inline const TestCertificate& StrangerCertificate() {
    static const TestCertificate cert = TestCertificate::Make({"IP:127.0.0.1"});
    return cert;
}

// Runs the main thread's dispatch queue until `done` holds; false when it never did (after
// about 30 s of waiting for the download thread).
inline bool DrainUntil(const std::function<bool()>& done, const std::function<void()>& frame = nullptr) {
    for (int i = 0; i < 30000; ++i) {
        if (done()) return true;
        engine::Dispatch::Drain();
        if (frame) frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class NetTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string caFile;

    void SetUp() override {
        DropProxyEnvironment();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("quarn-net-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        caFile = ServerCertificate().WritePem(dir / "ca.pem");
        engine::Dispatch::Clear();
    }
    void TearDown() override {
        engine::Dispatch::Clear();
        std::filesystem::remove_all(dir);
    }
};
