// A soak of the whole life-box: every kind of the toolbar placed through its button and the
// pointer, as a player would, again and again, with the eraser and a clear between; every frame
// the manager's counters and registries must match the live objects in the scene.
// QUARN_LIFEBOX_SOAK_FRAMES raises the number of frames for a longer run by hand.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "toolbar_fixture.h"

namespace {

using K = DotElementType;

class LifeBoxSoakTest : public LifeBoxToolbarFixture {
protected:
    static constexpr int kCrowded = 400;

    // Every active dot element in the scene, by kind (under the manager or not).
    static std::map<K, int> LiveByKind() {
        std::map<K, int> out;
        for (const auto& r : engine::World::Get().Roots())
            for (BaseDotElement* e : r->GetComponentsInChildren<BaseDotElement>(false)) out[e->elementType] += 1;
        return out;
    }
    static int Sum(const std::map<K, int>& live, std::initializer_list<K> kinds) {
        int n = 0;
        for (K k : kinds) {
            auto it = live.find(k);
            n += it == live.end() ? 0 : it->second;
        }
        return n;
    }
    // Each listed object is live and of the list's kind, and listed once.
    static ::testing::AssertionResult ListIsLive(const std::vector<Node*>& list, K kind, int live) {
        std::vector<Node*> seen;
        for (Node* n : list) {
            if (!n || !n->ActiveInHierarchy()) return ::testing::AssertionFailure() << "a retired object is still listed";
            auto* e = n->GetComponent<BaseDotElement>();
            if (!e || e->elementType != kind) return ::testing::AssertionFailure() << "an object of another kind is listed";
            if (std::find(seen.begin(), seen.end(), n) != seen.end()) return ::testing::AssertionFailure() << "listed twice";
            seen.push_back(n);
        }
        if (static_cast<int>(list.size()) > live) return ::testing::AssertionFailure() << "more listed than live";
        return ::testing::AssertionSuccess();
    }

    // The counters against the scene; the frame's number in the message.
    void CheckCounters(int frame) {
        const std::map<K, int> live = LiveByKind();
        ASSERT_EQ(mgr->cnt_dot_element, Sum(live, {K::Water, K::Stone, K::Vapor, K::Ash, K::GunPowder, K::Acid, K::Toxic}))
            << "frame " << frame;
        ASSERT_EQ(mgr->cnt_human_element, Sum(live, {K::Male, K::Female, K::Children, K::OldHuman})) << "frame " << frame;
        ASSERT_EQ(mgr->cnt_spark_element, Sum(live, {K::Spark})) << "frame " << frame;
        ASSERT_EQ(mgr->dictCountElement.size(), GameConfig::LIMIT_LIFEBOX_ELEMENT().size());
        for (const auto& [key, count] : mgr->dictCountElement) {
            int expected = 0;
            switch (key) {
                case K::Tree: expected = Sum(live, {K::SeedTree, K::Tree}); break;
                case K::Grass: expected = Sum(live, {K::SeedGrass, K::Grass}); break;
                case K::Flower: expected = Sum(live, {K::FlowerSeed, K::Flower}); break;
                case K::LianaSeed: expected = Sum(live, {K::LianaSeed, K::Liana}); break;
                default: expected = Sum(live, {key}); break;
            }
            ASSERT_EQ(count, expected) << EnumName(key) << " at frame " << frame;
        }
        ASSERT_TRUE(ListIsLive(mgr->listPetFoods, K::PetFood, Sum(live, {K::PetFood}))) << "pet food, frame " << frame;
        ASSERT_TRUE(ListIsLive(mgr->listBugs, K::Ladybug, Sum(live, {K::Ladybug}))) << "ladybirds, frame " << frame;
        ASSERT_TRUE(ListIsLive(mgr->listGoldfishs, K::GoldFish, Sum(live, {K::GoldFish}))) << "gold fish, frame " << frame;
    }

    int frame = 0;
    std::map<K, int> everSeen;
    int mostMatter = 0;
    void Step() {
        PhysicsFrame();
        ++frame;
        CheckCounters(frame);
        for (const auto& [kind, count] : LiveByKind()) everSeen[kind] = std::max(everSeen[kind], count);
        mostMatter = std::max(mostMatter, mgr->cnt_dot_element);
    }
    // The pointer, one physics frame per event.
    void Down(glm::vec2 world) {
        Input::BeginFrame();
        Input::PointerDown(Pixel(world));
        Step();
    }
    void Move(glm::vec2 world) {
        Input::BeginFrame();
        Input::PointerMove(Pixel(world));
        Step();
    }
    void Up() {
        Input::BeginFrame();
        Input::PointerUp();
        Step();
    }
    glm::vec2 couple{0.0f};
    glm::vec2 Somewhere(float top = 1.0f) const {
        const glm::vec2 lo = mgr->minBoundGrid + glm::vec2(0.2f), hi = mgr->maxBoundGrid - glm::vec2(0.2f);
        return {engine::Random::Range(lo.x, hi.x), engine::Random::Range(lo.y, lo.y + (hi.y - lo.y) * top)};
    }
    // Chooses the kind on the toolbar and places it: a short stroke for the brushes, taps for the
    // rest.
    void PlaceThroughTheToolbar(K kind) {
        bar->dictButtonElement.at(kind)->Click();
        if (kind == K::Male || kind == K::Female) {
            // Side by side, so that couples meet.
            Down(couple + glm::vec2(kind == K::Male ? 0.0f : 0.12f, 0.0f));
            Up();
            return;
        }
        if (mgr->RunningTool() == MirelDustMgr::Tool::SpawnSeed) {
            for (int i = 0; i < 2; ++i) {
                Down(Somewhere());
                Up();
            }
            return;
        }
        const glm::vec2 from = Somewhere(0.8f);
        Down(from);
        for (int i = 1; i <= 10; ++i) Move(from + glm::vec2(0.1f * static_cast<float>(i), 0.03f * static_cast<float>(i % 3)));
        Up();
    }
};

TEST_F(LifeBoxSoakTest, EveryKindPlacedAgainAndAgainKeepsTheCountersTrueEveryFrame) {
    const char* env = std::getenv("QUARN_LIFEBOX_SOAK_FRAMES");
    const int frames = env && std::atoi(env) > 0 ? std::atoi(env) : 5000;
    engine::Random::InitState(31337);
    // A floor of stone across the lower box, so that walkers, seeds and water have ground.
    bar->dictButtonElement.at(K::Stone)->Click();
    const float y = mgr->minBoundGrid.y + 1.0f;
    Down({mgr->minBoundGrid.x + 0.2f, y});
    for (float x = mgr->minBoundGrid.x + 0.3f; x < mgr->maxBoundGrid.x - 1.2f; x += 0.08f) Move({x, y});
    Up();

    int round = 0;
    while (frame < frames) {
        couple = Somewhere(0.5f);
        for (const UIGameplayMirel::ElementButton& b : UIGameplayMirel::ElementButtons()) {
            PlaceThroughTheToolbar(b.elementType);
            if (HasFatalFailure()) return;
        }
        // Let it live a while, then erase a patch, and now and then clear everything.
        for (int i = 0; i < 240 && frame < frames; ++i) {
            Step();
            if (HasFatalFailure()) return;
        }
        bar->bt_eraser->Click();
        const glm::vec2 at = Somewhere();
        Down(at);
        for (int i = 1; i <= 10; ++i) Move(at + glm::vec2(0.05f * static_cast<float>(i), 0.02f * static_cast<float>(i)));
        Up();
        if (++round % 3 == 0) {
            UIGameplayMirel::ConfirmClear();
            Step();
            ASSERT_TRUE(LiveByKind().empty());
        }
    }
    // Every kind of the toolbar was alive at some point, and some that only come of others.
    for (const UIGameplayMirel::ElementButton& b : UIGameplayMirel::ElementButtons())
        EXPECT_GT(everSeen[b.elementType], 0) << EnumName(b.elementType);
    for (K born : {K::Spark, K::Vapor, K::Ash, K::Children, K::OldHuman})
        EXPECT_GT(everSeen[born], 0) << EnumName(born);
    // A crowded box: hundreds of matter dots at times.
    EXPECT_GE(mostMatter, kCrowded);
    UIGameplayMirel::ConfirmClear();
    Step();
    EXPECT_TRUE(LiveByKind().empty());
}

}  // namespace
