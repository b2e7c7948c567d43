/*
 * Keeps one process-wide quit flag, atomic so that Quit may come from another thread.
 */
#include "engine/platform/application.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> gQuit{false};
}

void Application::Quit() { gQuit = true; }
bool Application::QuitRequested() { return gQuit; }
void Application::ResetQuit() { gQuit = false; }

}  // namespace engine
