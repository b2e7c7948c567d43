/*
 * Searches a node tree by exact name, downwards through children or upwards through parents,
 * giving nullptr when nothing matches.
 */
#include "shell/transform_ultil.h"

using engine::Node;

Node* TransformUltil::FindTransformRecursive(Node* parent, const std::string& objectname) {
    if (!parent) return nullptr;
    const int count = parent->ChildCount();
    for (int i = 0; i < count; ++i)
        if (parent->GetChild(i)->name == objectname) return parent->GetChild(i);
    // Each child's whole subtree is finished before the next child's, so a deep match under the
    // first child beats a shallow one under the second.
    for (int i = 0; i < count; ++i)
        if (Node* found = FindTransformRecursive(parent->GetChild(i), objectname)) return found;
    return nullptr;
}

Node* TransformUltil::FindParentRecursive(Node* trChild, const std::string& objectname) {
    if (!trChild) return nullptr;
    for (Node* n = trChild->Parent(); n; n = n->Parent())
        if (n->name == objectname) return n;
    return nullptr;
}
