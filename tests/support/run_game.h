#pragma once
// Runs the game binary with arguments, as CI and the developers' scripts do, and gathers what it
// printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

inline RunResult RunGame(const std::string& args) {
    const std::string cmd = std::string(QUARN_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
