#pragma once
// The life-box entered through the shell (LifeBoxTest) with its toolbar at hand; the locked kinds
// are put back as built (none) after each test.

#include "lifebox/ui_gameplay_mirel.h"
#include "lifebox_fixture.h"

class LifeBoxToolbarFixture : public LifeBoxTest {
protected:
    UIGameplayMirel* bar = nullptr;

    void SetUp() override {
        LifeBoxTest::SetUp();
        if (HasFatalFailure()) return;
        Node* screen = engine::World::Get().FindRoot("CanvasGameplay");
        ASSERT_NE(screen, nullptr);
        bar = screen->GetComponentInChildren<UIGameplayMirel>();
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        GameConfig::elementLifeBoxLock().clear();
        LifeBoxTest::TearDown();
    }
};
