/*
 * Answers reachability through one replaceable query, and says yes when none is set.
 */
#include "engine/platform/network.h"

#include "engine/scene/time.h"

namespace engine {

namespace {
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool Network::IsReachable() { return Query() ? Query()() : true; }

void Network::SetReachabilityQuery(std::function<bool()> query) { Query() = std::move(query); }

void Network::SetOfflineFrames(int frames) {
    if (frames <= 0) {
        Query() = nullptr;
        return;
    }
    // The count is read at each call: with 3 frames, counts 0 to 2 are offline.
    Query() = [frames] { return Time::frameCount() >= frames; };
}

}  // namespace engine
