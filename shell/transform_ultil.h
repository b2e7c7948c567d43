#pragma once
// Finding parts of a tree by name.

#include <string>

#include "engine/scene/node.h"

class TransformUltil {
public:
    // The first descendant named `objectname`: every direct child first (in child order), then the
    // same search inside each child in turn. A direct child wins over a deeper namesake.
    static engine::Node* FindTransformRecursive(engine::Node* parent, const std::string& objectname);
    // The nearest ancestor (from the parent up) with that name.
    static engine::Node* FindParentRecursive(engine::Node* trChild, const std::string& objectname);
};
