// Which addresses the desktop's opener is given: plain https addresses only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/open_url.h"
#include "engine/scene/log.h"

using engine::OpenUrl;

namespace {

struct Case {
    const char* what;
    std::string url;
    bool openable;
};

TEST(OpenUrlTest, OnlyPlainHttpsAddressesWithAHostAreOpenable) {
    // The over-long row stays over the limit whatever kMaxLength is, since 20 characters of
    // address come before the kMaxLength letters.
    const Case cases[] = {
        {"https", "https://play.example.com/store/apps/details?id=game", true},
        {"https, scheme in capitals", "HTTPS://example.com/", true},
        {"https with a port and a fragment", "https://example.com:8443/a/b#top", true},
        {"https, host only", "https://example.com", true},
        {"percent-escaped space", "https://example.com/a%20b", true},
        {"http", "http://example.com/", false},
        {"file", "file:///etc/passwd", false},
        {"javascript", "javascript:alert(1)", false},
        {"empty", "", false},
        {"scheme alone", "https://", false},
        {"no host", "https:///path", false},
        {"a space inside", "https://example.com/a b", false},
        {"a space before", " https://example.com/", false},
        {"a tab after", "https://example.com/\t", false},
        {"a line break", "https://example.com/\nhttps://other.example/", false},
        {"a shell's semicolon in the host", "https://example.com;rm/", false},
        {"a quote in the host", "https://exa'mple.com/", false},
        {"not ASCII", "https://ex\xc3\xa4mple.com/", false},
        {"a NUL byte", std::string("https://example.com/\0x", 21), false},
        {"an option", "--help", false},
        {"too long", "https://example.com/" + std::string(OpenUrl::kMaxLength, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenUrl::IsOpenable(c.url), c.openable) << c.what;
}

TEST(OpenUrlTest, ARefusedAddressIsLoggedAndNeverReachesTheOpener) {
    std::vector<std::string> opened;
    // Stands in for the desktop's opener and notes what it is handed. It holds a reference to the
    // local vector, so it must be taken out before the test ends.
    OpenUrl::SetOpenerForTests([&](const std::string& url) { opened.push_back(url); });
    {
        engine::LogCapture log;
        EXPECT_FALSE(OpenUrl::Open("http://example.com/"));
        EXPECT_FALSE(OpenUrl::Open(""));
        // One warning for each of the two refusals, the empty address included.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
        EXPECT_TRUE(opened.empty());
    }
    EXPECT_TRUE(OpenUrl::Open("https://example.com/app"));
    // The exact list shows that the accepted address arrived unchanged and once, with neither
    // refused one before it.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/app"});
    OpenUrl::SetOpenerForTests(nullptr);
    // Without a window (a test, a headless run) the opener is never started.
    engine::LogCapture log;
    // Open still returns true here: the result says that the address was accepted, not that
    // something was started.
    EXPECT_TRUE(OpenUrl::Open("https://example.com/app"));
    EXPECT_TRUE(log.Contains("Would open"));
}

}  // namespace
