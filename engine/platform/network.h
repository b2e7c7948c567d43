#pragma once
// Whether the network is reachable. A desktop build treats the network as reachable unless told
// otherwise; headless runs and tests replace the query (for example: offline for the first N frames).

#include <functional>

namespace engine {

class Network {
public:
    static bool IsReachable();
    static void SetReachabilityQuery(std::function<bool()> query);
    // Offline while fewer than `frames` frames have run.
    static void SetOfflineFrames(int frames);
};

}  // namespace engine
