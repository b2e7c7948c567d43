#pragma once
// Opening a web address in the desktop's browser (or store page), as a phone opens a link.
//
//   if (engine::OpenUrl::Open(link)) ...   // false: refused or not started, one line in the log
//
// - Only plain https addresses are opened (IsOpenable); anything else is refused and logged.
// - The desktop's opener (xdg-open) is started directly with the address as its one argument: no
//   shell reads the address. The call returns at once; a thread of its own waits for the opener.
// - Headless runs never start it: the address is logged instead.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class OpenUrl {
public:
    // Longest address opened.
    static constexpr std::size_t kMaxLength = 2048;

    // An https address with a host, printable ASCII only, no spaces, at most kMaxLength long.
    static bool IsOpenable(std::string_view url);

    // Opens the address when it is openable. True when the opener was started (or, in a headless
    // run or under a test's opener, handed over).
    static bool Open(const std::string& url);

    // Tests: receives every address that would be opened, in place of the desktop's opener
    // (nullptr puts the opener back).
    static void SetOpenerForTests(std::function<void(const std::string&)> opener);
};

}  // namespace engine
