/*
 * Checks a web address and hands it on to be opened. Open runs IsOpenable first, so no later route
 * sees an address that failed it. An accepted address goes to the test opener if one is set, else
 * to the log when there is no visible window, else to Spawn, which starts a separate process.
 */
#include "engine/platform/open_url.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/gfx/window.h"
#include "engine/scene/log.h"

extern char** environ;

namespace engine {

namespace {

std::function<void(const std::string&)>& TestOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

constexpr std::string_view kScheme = "https://";

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '~' || c == '%' || c == ':' || c == '[' || c == ']' || c == '@';
}

// Starts the opener without a shell, its output thrown away, and lets a thread reap it.
bool Spawn(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so both strings are local copies that live until the
    // spawn call has returned.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns the error number itself instead of
    // setting errno, hence strerror(rc).
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error(std::string("Could not start the desktop's opener (xdg-open): ") + std::strerror(rc));
        return false;
    }
    // An ended child stays a zombie until it is waited for, and waiting here would block the game.
    // The thread holds its own copy of the pid because it outlives this function; a wait broken by
    // a signal is repeated.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool OpenUrl::IsOpenable(std::string_view url) {
    if (url.size() <= kScheme.size() || url.size() > kMaxLength) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = url[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kScheme[i]) return false;
    }
    // Printable ASCII only: no spaces, no control characters, nothing a terminal or a browser
    // could read as more than one address.
    for (char c : url)
        if (c <= ' ' || c >= 0x7f) return false;
    // A host before the path, the query or the fragment.
    const std::size_t end = url.find_first_of("/?#", kScheme.size());
    const std::string_view host = url.substr(kScheme.size(), end == std::string_view::npos ? std::string_view::npos : end - kScheme.size());
    if (host.empty()) return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;
    return true;
}

bool OpenUrl::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Log::Warning("Not opening '" + Log::Escape(url.substr(0, 200)) + "': only https addresses are opened");
        return false;
    }
    if (TestOpener()) {
        TestOpener()(url);
        return true;
    }
    if (!Window::IsOpen() || Window::Headless()) {
        Log::Info("Would open '" + url + "' (no desktop in this run)");
        return true;
    }
    Log::Info("Opening '" + url + "'");
    return Spawn(url);
}

void OpenUrl::SetOpenerForTests(std::function<void(const std::string&)> opener) { TestOpener() = std::move(opener); }

}  // namespace engine
