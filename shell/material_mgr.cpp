/*
 * Asks the engine, on creation, to keep its node across scenes.
 */
#include "shell/material_mgr.h"

#include "engine/scene/node.h"

void MaterialMgr::OnCreate() { engine::Node::DontDestroyOnLoad(node); }
