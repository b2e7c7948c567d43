#pragma once
// A write that fails part way, for tests of what a failed write leaves: while one of these lives,
// no file of the process may grow beyond `bytes` (a limit that binds root too), and writing past
// it fails with an error instead of raising SIGXFSZ.

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old{};
    sighandler_t oldSignal = SIG_DFL;
};
