/*
 * Checks how a JSON file of settings is read and handed back as text, including when the file is
 * absent, damaged or holds entries that are not plain values. Most tests write a file in a folder
 * of their own, load it by path and then query keys, with a log capture opened before the load to
 * count its messages. Settings are static state, so the fixture resets them on both sides of each
 * test. The last test needs that reset, because it never calls Load and expects the first Get to
 * find the file.
 */
#include "engine/data/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/scene/log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at the same time and the counter
        // separates tests within one program, so no two tests share a folder.
        root = fs::temp_directory_path() /
               ("quarn_settings_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
        file = (root / "settings.json").string();
        Settings::ResetForTests();
    }
    void TearDown() override {
        Settings::ResetForTests();
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test calls Load.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    fs::path root;
    std::string file;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaultsSilently) {
    LogCapture log;
    Settings::Load(file);
    EXPECT_EQ(Settings::Get("Mediation_SdkKey"), "");
    EXPECT_EQ(Settings::Get("URL_CONFIG_ANDROID", "fallback"), "fallback");
    EXPECT_FALSE(Settings::Has("Mediation_SdkKey"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(SettingsTest, ValuesAreReadAsText) {
    Write(R"({"Mediation_SdkKey": "k-123", "retries": 3, "enabled": true, "empty": ""})");
    LogCapture log;
    Settings::Load(file);
    EXPECT_EQ(Settings::Get("Mediation_SdkKey", "x"), "k-123");
    EXPECT_EQ(Settings::Get("retries"), "3");
    EXPECT_EQ(Settings::Get("enabled"), "true");
    EXPECT_EQ(Settings::Get("empty", "x"), "");  // present, so not the default
    EXPECT_EQ(Settings::Get("absent", "x"), "x");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SettingsTest, DamagedFilesAreOneErrorAndTheDefaults) {
    // An unclosed object, two valid documents whose root is not an object, and an empty file.
    const char* texts[] = {"{\"a\": \"b\"", "[\"a\", \"b\"]", "\"a\"", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Write(text);
        LogCapture log;
        Settings::Load(file);
        EXPECT_EQ(Settings::Get("a", "default"), "default");
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(SettingsTest, EntriesOfOtherKindsAreDroppedWithOneErrorAndTheRestKept) {
    Write(R"({"good": "yes", "list": [1, 2], "object": {"x": 1}, "nothing": null})");
    LogCapture log;
    Settings::Load(file);
    EXPECT_EQ(Settings::Get("good"), "yes");
    EXPECT_EQ(Settings::Get("list", "d"), "d");
    EXPECT_EQ(Settings::Get("object", "d"), "d");
    EXPECT_EQ(Settings::Get("nothing", "d"), "d");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The list, the object and the null make three, reported together in a single error.
    EXPECT_TRUE(log.Contains("3 entries"));
}

TEST_F(SettingsTest, FirstUseReadsTheFileInTheConfigFolder) {
    const char* old = ::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    fs::create_directories(root / "quarn");
    std::ofstream((root / "quarn" / "settings.json").string()) << R"({"LINK_RATE_ANDROID": "https://store.example/app"})";

    EXPECT_EQ(Settings::Get("LINK_RATE_ANDROID"), "https://store.example/app");
    EXPECT_EQ(Settings::FilePath(), (root / "quarn" / "settings.json").string());

    if (saved) ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
