// The footer of a screen lifted above the banner by BaseUI.AlignFooterWithBanner itself: the
// banner the ad service reports, the screen's height in pixels and the safe area's bottom inset.

#include <gtest/gtest.h>

#include <limits>

#include "engine/gfx/safe_area.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "services/ads_mgr.h"
#include "services/house_ad_network.h"
#include "shell/base_ui.h"
#include "recording_ads.h"
#include "started_game_fixture.h"

using engine::Node;
using engine::RectTransform;

namespace {

// Builds one screen with a footer inside a started game and lets each test choose the banner, the
// insets and the screen size. Those three are process-wide overrides, so TearDown puts them back
// before the game itself is taken down.
class FooterTest : public StartedGameTest {
protected:
    BaseUI* screen = nullptr;
    RectTransform* footer = nullptr;

    // The size is set before the game starts, so that startup already sees a 1080 by 2520 screen,
    // the height at which one pixel lifts the footer by one unit.
    void BeforeStart() override { engine::Screen::SetSizeForTests(1080, 2520); }
    void SetUp() override {
        StartedGameTest::SetUp();
        // A screen with a footer authored at (30, 40); its parts are found when it is created.
        Node* n = Node::Create("screen");
        // Kept inactive while it is put together, so the screen component wakes only when the
        // footer exists under content and already has its authored position. Woken earlier, it
        // could record the wrong place or find no footer.
        n->SetActive(false);
        RectTransform::Require(n)->Stretch();
        footer = RectTransform::Require(Node::Create("footer", Node::Create("content", n)));
        footer->SetAnchoredPosition({30, 40});
        screen = n->AddComponent<BaseUI>();
        n->SetActive(true);
        ASSERT_EQ(screen->rectFooter, footer);
    }
    void TearDown() override {
        HouseAdNetwork::SetBannerHeightForTests(-1);
        engine::SafeArea::ResetForTests();
        engine::Screen::SetSizeForTests(0, 0);
        StartedGameTest::TearDown();
    }
    // Whether the ad adapter says a banner is loaded, and the banner height it gives.
    void Banner(bool loaded, float heightPixels) {
        // The recording adapter is installed on first use and kept, so later calls only change
        // what it reports.
        if (!ads) ads = RecordingAds::Install(*root->adsMgr);
        ads->bannerLoaded = loaded;
        HouseAdNetwork::SetBannerHeightForTests(heightPixels);
    }
    RecordingAds* ads = nullptr;
};

TEST_F(FooterTest, TheFooterRisesAboveALoadedBannerAndComesBackWithout) {
    EXPECT_EQ(screen->def_AnchorPos_Footer, glm::vec2(30, 40));
    struct Case {
        const char* what;
        bool loaded;
        float banner, inset;
        int screenHigh;
        float y;
    };
    // The expected height is 40 + (banner + inset) * 2520 / screen height + 5, and plain 40
    // without a loaded banner. At half height, 150 pixels count as 300 and the result is 40 + 305:
    // the margin of 5 is not scaled.
    const Case cases[] = {
        {"150-pixel banner, full-height screen", true, 150, 0, 2520, 40 + 155},
        {"no banner", false, 150, 0, 2520, 40},
        {"a 60-pixel inset adds to the banner", true, 150, 60, 2520, 40 + 215},
        {"half-height screen doubles the lift", true, 150, 0, 1260, 40 + 305},
        {"an inset alone does not lift without a banner", false, 0, 60, 2520, 40},
        {"a loaded banner of no height still clears by 5", true, 0, 0, 2520, 45},
    };
    for (const Case& c : cases) {
        // Keeps the proportions of the screen: 1260 * 1080 / 2520 gives 540. The multiplication
        // has to come first, as 1080 / 2520 is 0 in whole numbers.
        engine::Screen::SetSizeForTests(c.screenHigh * 1080 / 2520, c.screenHigh);
        engine::SafeArea::SetInsetsForTests({0, 0, 0, c.inset});
        Banner(c.loaded, c.banner);
        screen->AlignFooterWithBanner();
        EXPECT_FLOAT_EQ(footer->AnchoredPosition().x, 30) << c.what;
        EXPECT_FLOAT_EQ(footer->AnchoredPosition().y, c.y) << c.what;
    }
    // The authored position is kept, so lifting twice does not add up.
    engine::Screen::SetSizeForTests(1080, 2520);
    engine::SafeArea::SetInsetsForTests({});
    Banner(true, 150);
    screen->AlignFooterWithBanner();
    screen->AlignFooterWithBanner();
    // 40 + 155 once; a lift added to the current position would have reached 350.
    EXPECT_FLOAT_EQ(footer->AnchoredPosition().y, 195);
}

TEST_F(FooterTest, AScreenWithoutAFooterIsLeftAlone) {
    Node* n = Node::Create("bare");
    RectTransform::Require(n)->SetAnchoredPosition({7, 9});
    auto* bare = n->AddComponent<BaseUI>();
    EXPECT_EQ(bare->rectFooter, nullptr);
    // The banner is loaded, so only the null footer can be what keeps the screen in place.
    Banner(true, 150);
    bare->AlignFooterWithBanner();
    EXPECT_EQ(RectTransform::Of(n)->AnchoredPosition(), glm::vec2(7, 9));
}

// Uses no fixture, so it resets the insets and the size itself, before and after.
TEST(SafeAreaTest, TheDesktopHasNoInsetsAndTestInsetsAreCleaned) {
    engine::SafeArea::ResetForTests();
    const engine::ScreenInsets none = engine::SafeArea::Insets();
    EXPECT_EQ(none.left + none.right + none.top + none.bottom, 0.0f);
    engine::Screen::SetSizeForTests(540, 1170);
    // A negative and an infinite inset both become 0, and the two ordinary ones are kept. The
    // rectangle then measures 540 - 10 = 530 by 1170 - 20 = 1150.
    engine::SafeArea::SetInsetsForTests({-3, 10, 20, std::numeric_limits<float>::infinity()});
    const engine::ScreenInsets set = engine::SafeArea::Insets();
    EXPECT_EQ(set.left, 0.0f);
    EXPECT_EQ(set.right, 10.0f);
    EXPECT_EQ(set.top, 20.0f);
    EXPECT_EQ(set.bottom, 0.0f);
    EXPECT_EQ(engine::SafeArea::Rect(), glm::vec4(0, 0, 530, 1150));
    engine::SafeArea::ResetForTests();
    engine::Screen::SetSizeForTests(0, 0);
}

}  // namespace
