// The game binary headless through tests/data/planet_weapons.txt: Planet Destroy opened from home,
// the camera turned by a drag, each impact weapon picked on the toolbar and launched at the
// planet, then Mars through the planet panel. The shots must show the turn, every weapon in
// flight, its blast and its crater, and Mars in place of Earth.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/lifebox/scripted_run.h"

namespace {

// The frames of the script's 31 s, and a little more.
constexpr const char* kArgs = "--frames 2820 --seed 5";

// Near a tap: the pixels within `half` of it (window pixels from the top-left).
PixelArea Around(int x, int y, int half) { return {x - half, y - half, x + half, y + half}; }

// Pixels of `area` whose colour differs between the shots by more than `by` (sum over r, g, b).
int Changed(const engine::Image& a, const engine::Image& b, PixelArea area, int by) {
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                          std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            n += d > by ? 1 : 0;
        }
    return n;
}

// The planet's inside where a crater opens it: the brown rock, the red mantle, the glowing cores
// (warm: red above green above blue, well above blue), not the ocean, grass or sand of Earth.
bool Inside(int r, int g, int b) { return r > g + 20 && g >= b && r > b + 45 && !(r > 190 && g > 160); }
// The sky far from the planet.
bool Sky(int r, int g, int b) { return r < 40 && g < 40 && b < 50; }
// Fire and flashes: bright and warm or white.
bool Bright(int r, int g, int b) { return r > 220 && g > 150 && b > 40 && r + g + b > 560; }
// Earth's ocean.
bool Ocean(int r, int g, int b) { return b > r + 80 && b > g + 30; }

struct Strike {
    const char* weapon;
    const char* before;  // the last shot before its launch
    const char* flight;
    const char* blast;
    const char* crater;
    int x, y;  // the tap
};
const Strike kStrikes[] = {
    {"big rocket", "dragged.png", "rocket_flight.png", "rocket_blast.png", "rocket_crater.png", 270, 520},
    {"meteorite", "rocket_crater.png", "meteorite_flight.png", "meteorite_blast.png", "meteorite_crater.png", 170, 400},
    {"small rockets", "meteorite_crater.png", "rockets_flight.png", "rockets_blast.png", "rockets_crater.png", 360, 640},
    {"electric bomb", "rockets_crater.png", "bomb_flight.png", "bomb_blast.png", "bomb_crater.png", 370, 390},
    {"meteor shower", "bomb_crater.png", "shower_flight.png", "shower_blast.png", "shower_craters.png", 180, 620},
};

// The part of the screen between the bars where the planet and the weapons show.
constexpr PixelArea kPlay{0, 100, 540, 960};

TEST(PlanetWeaponsHeadless, EachImpactWeaponFliesBlastsAndLeavesACraterThenMarsTakesEarthsPlace) {
    ScriptedRun run("planet_weapons.txt", "quarn-planet-weapons");
    ASSERT_EQ(run.Play(kArgs).exitCode, 0);

    auto enter = run.Shot("enter.png");
    auto dragged = run.Shot("dragged.png");
    ASSERT_TRUE(enter && dragged);
    // Earth in the middle, sky around it.
    EXPECT_GT(CountPixels(*enter, Around(270, 510, 150), Ocean), 10000);
    EXPECT_GT(CountPixels(*enter, {0, 120, 540, 240}, Sky), 50000);
    // The drag turned the rig: most of the planet shows other cells.
    EXPECT_GT(Changed(*enter, *dragged, Around(270, 510, 200), 60), 40000);

    for (const Strike& s : kStrikes) {
        SCOPED_TRACE(s.weapon);
        auto before = run.Shot(s.before);
        auto flight = run.Shot(s.flight);
        auto blast = run.Shot(s.blast);
        auto crater = run.Shot(s.crater);
        ASSERT_TRUE(before && flight && blast && crater);
        // In flight: something new between the bars (the weapon and its trail).
        EXPECT_GT(Changed(*before, *flight, kPlay, 90), 1000);
        // The blast: fire and flashes near the tap.
        EXPECT_GT(CountPixels(*blast, Around(s.x, s.y, 90), Bright) - CountPixels(*before, Around(s.x, s.y, 90), Bright), 300);
        // The crater: the inside of the planet laid open where it was hit.
        const PixelArea near = Around(s.x, s.y, 60);
        EXPECT_GT(CountPixels(*crater, near, Inside) - CountPixels(*before, near, Inside), 300);
    }

    auto mars = run.Shot("mars.png");
    auto marsCrater = run.Shot("mars_crater.png");
    ASSERT_TRUE(mars && marsCrater);
    // Mars: red plains, no ocean, and none of Earth's craters.
    EXPECT_LT(CountPixels(*mars, Around(270, 510, 200), Ocean), 50);
    EXPECT_GT(CountPixels(*mars, Around(270, 510, 150), [](int r, int g, int b) { return r > g + 60 && r > b + 80; }), 40000);
    // Hit by a meteorite at its middle.
    EXPECT_GT(Changed(*mars, *marsCrater, Around(270, 585, 60), 60), 1000);
    for (const char* shot : {"mars.png", "mars_flight.png", "mars_blast.png", "mars_crater.png", "panel.png"})
        EXPECT_TRUE(run.Shot(shot)) << shot;
}

}  // namespace
