/*
 * Marks its own node as persistent once OnCreate runs.
 */
#include "shell/font_mgr.h"

#include "engine/scene/node.h"

void FontMgr::OnCreate() { engine::Node::DontDestroyOnLoad(node); }
