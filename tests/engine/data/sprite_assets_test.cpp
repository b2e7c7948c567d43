// Sprites by path: drawn on the first load and shared afterwards; a miss is one error naming it.

#include <gtest/gtest.h>

#include "engine/data/sprite_assets.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"

using namespace engine;

namespace {

class SpriteAssetsTest : public ::testing::Test {
protected:
    // Registrations are static, and the drawing lambdas of the first test refer to its local
    // counter, so they must not outlive the test.
    void TearDown() override { SpriteAssets::Clear(); }
    static std::shared_ptr<Sprite> Dot() { return Sprite::FromTexture(std::make_shared<Texture2D>(2, 2)); }
};

TEST_F(SpriteAssetsTest, DrawnOnceOnFirstLoadAndSharedAfterwards) {
    int draws = 0;
    SpriteAssets::Register("UI/Dot", [&] {
        ++draws;
        return Dot();
    });
    EXPECT_TRUE(SpriteAssets::Has("UI/Dot"));
    EXPECT_EQ(draws, 0);
    auto first = SpriteAssets::Load("UI/Dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SpriteAssets::Load("UI/Dot"), first);
    EXPECT_EQ(draws, 1);
    // Registered again: the new drawing, once.
    SpriteAssets::Register("UI/Dot", [&] {
        // Adding 10 shows which drawing ran: 1 from the old and 10 from the new make 11, while
        // another run of the old one would give 12.
        draws += 10;
        return Dot();
    });
    auto second = SpriteAssets::Load("UI/Dot");
    // The first sprite is still held here, so the new one cannot have been given its address.
    EXPECT_NE(second, first);
    EXPECT_EQ(draws, 11);
}

TEST_F(SpriteAssetsTest, AMissOrAnEmptyDrawingIsOneErrorNamingThePath) {
    SpriteAssets::Register("UI/Nothing", [] { return std::shared_ptr<Sprite>(); });
    // The newline makes the raw path differ from its logged form, so the search below escapes it
    // too.
    for (const char* path : {"UI/Unknown\n", "UI/Nothing"}) {
        LogCapture log;
        EXPECT_EQ(SpriteAssets::Load(path), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << path;
        EXPECT_TRUE(log.Contains(Log::Escape(path))) << log.lines[0].text;
    }
    EXPECT_FALSE(SpriteAssets::Has("UI/Unknown\n"));
}

}  // namespace
