#pragma once
// Order of nodes in the scene tree (depth first, parents before children), for tie-breaks.

namespace engine {

class Node;

// True when `a` comes before `b` in a depth-first walk of the world's roots.
bool TreeOrderBefore(const Node* a, const Node* b);

}  // namespace engine
