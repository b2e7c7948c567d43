#pragma once
// Holds no data: its object survives scene loads.

#include "engine/scene/component.h"

class MaterialMgr : public engine::Behaviour {
public:
    void OnCreate() override;
};
