#pragma once
// The loading scene: waits a short while, then opens the main scene.

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

class LoadingMgr : public engine::Behaviour {
public:
    static std::string targetSceneName;
    static std::function<void()> actionInScene;
    static std::function<void()> actionOutScene;

    float timeFakeLoading = 0.6f;
    float percentFakeLoading = 0.96f;

    void OnStart() override;
    void OnDeactivate() override;
    engine::Routine LoadAsyncScene();
};
