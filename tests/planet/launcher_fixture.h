#pragma once
// The planet mode entered through the shell (PlanetTest) with its toolbar at hand, the loading
// veil gone, and the pointer driven in screen pixels from the bottom-left. The table rows that a
// test unlocks are locked again afterwards.

#include <vector>

#include "engine/scene/input.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_image.h"
#include "planet/ui_gameplay_orbisk.h"
#include "planet/weapon_launcher.h"
#include "shell/game_data_mgr.h"
#include "shell/ui_mgr.h"
#include "tests/planet/planet_fixture.h"

class LauncherTest : public PlanetTest {
protected:
    // On the 540 x 1170 screen: Earth's middle, and a point of empty space left of the planet,
    // clear of the bars.
    static constexpr glm::vec2 kOnPlanet{270, 585};
    static constexpr glm::vec2 kOffPlanet{40, 320};

    UIGameplayOrbisk* bar = nullptr;
    std::vector<GameDataMgr::DataWeapon> weaponsAsRead;
    std::vector<GameDataMgr::DataPlanet> planetsAsRead;

    void SetUp() override {
        PlanetTest::SetUp();
        if (HasFatalFailure()) return;
        bar = root->uiMgr->uiGameplayOrbisk;
        ASSERT_NE(bar, nullptr);
        weaponsAsRead = root->gameDataMgr->dataWeapons;
        planetsAsRead = root->gameDataMgr->dataPlanets;
        WeaponLauncher::ForgetLogged();
        // The loading veil takes the pointer until it goes.
        Wait(0.6f);
        ASSERT_FALSE(bar->go_loading->ActiveSelf());
    }
    void TearDown() override {
        engine::Input::Reset();
        PlanetTest::TearDown();
    }

    void RestoreRows() {
        root->gameDataMgr->dataWeapons = weaponsAsRead;
        root->gameDataMgr->dataPlanets = planetsAsRead;
    }

    static void Press(glm::vec2 pixel) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(pixel);
        Frame();
    }
    static void MoveTo(glm::vec2 pixel) {
        engine::Input::BeginFrame();
        engine::Input::PointerMove(pixel);
        Frame();
    }
    static void Release() {
        engine::Input::BeginFrame();
        engine::Input::PointerUp();
        Frame();
    }
    static void Tap(glm::vec2 pixel) {
        Press(pixel);
        Release();
    }
    // A press at `from`, moved by `by` in ten steps, and let go.
    static void Drag(glm::vec2 from, glm::vec2 by) {
        Press(from);
        for (int i = 1; i <= 10; ++i) MoveTo(from + by * (static_cast<float>(i) / 10.0f));
        Release();
    }

    float LastLaunch(WeaponType w) const { return mgr->last_mark_spawns[static_cast<std::size_t>(w)]; }
    engine::Node* WeaponButton(WeaponType w) const {
        return bar->WeaponButtons().at(static_cast<std::size_t>(static_cast<int>(w) - 1));
    }
    float Overlay(WeaponType w) const { return UIGameplayOrbisk::OverlayOf(WeaponButton(w))->FillAmount(); }
    engine::Node* PitchNode() const { return mgr->trContainCam->GetChild(0); }
};
