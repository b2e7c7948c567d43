#include "engine/gfx/tree_order.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Sibling indices from the root down, the root's index among the world's roots first.
void PathOf(const Node* node, std::vector<int>& path) {
    path.clear();
    for (const Node* n = node; n; n = n->Parent()) {
        if (n->Parent()) {
            path.push_back(n->GetSiblingIndex());
        } else {
            const auto& roots = World::Get().Roots();
            auto it = std::find_if(roots.begin(), roots.end(), [n](const auto& r) { return r.get() == n; });
            path.push_back(static_cast<int>(it - roots.begin()));
        }
    }
    std::reverse(path.begin(), path.end());
}

}  // namespace

bool TreeOrderBefore(const Node* a, const Node* b) {
    static std::vector<int> pa, pb;  // kept between calls: no allocation once warm
    PathOf(a, pa);
    PathOf(b, pb);
    return pa < pb;  // a parent's path is a prefix of its children's, so it sorts first
}

}  // namespace engine
