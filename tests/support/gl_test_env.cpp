// Linked into the test programs that draw through OpenGL.
//
// Mesa's offscreen driver leaves small leaks in modules it has unloaded, which no suppression can
// match, so these programs (and the game binaries they start) run without the leak checker; the
// other test programs keep it. The drivers are chosen here so that no display or sound card is
// needed, whoever starts the tests.

#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
