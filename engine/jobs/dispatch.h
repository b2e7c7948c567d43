#pragma once
// Work that finished elsewhere (another thread, an HTTP reply, a timer) is posted here and run on
// the main thread, once per frame, in the order it was posted.

#include <functional>

namespace engine {

class Dispatch {
public:
    // Thread-safe.
    static void Post(std::function<void()> work);
    // Main thread: runs what was posted before this call (work posted while draining waits for the
    // next frame).
    static void Drain();
    static void Clear();
};

}  // namespace engine
