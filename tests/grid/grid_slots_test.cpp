// The grid's save slots: a slot's two files written and read back (every non-air record whole,
// air in the first air colour, a narrower grid keeping what fits), damaged grid files and failed
// writes that change nothing, the thumbnail's rows, damaged thumbnails, the sprites of loaded
// bombs, the event of a save, and a save killed at any moment.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/world.h"
#include "grid/grid_palettes.h"
#include "grid/sim/slot_document.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"
#include "shell/scenes.h"
#include "tests/grid/grid_tools_fixture.h"
#include "tests/grid/sprite_slots_hold.h"
#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Every field of the two records is the same (the tail padding after the flags aside).
bool SameRecord(const BaseElement& a, const BaseElement& b) {
    return std::memcmp(&a, &b, offsetof(BaseElement, isFire) + sizeof a.isFire) == 0;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every entry below the folder with its bytes ("<dir>" for folders).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (auto& entry : fs::recursive_directory_iterator(root))
        out[fs::relative(entry.path(), root).string()] = entry.is_directory() ? "<dir>" : ReadFile(entry.path());
    return out;
}

// The elements a test may scatter freely: every one but air and those that carry a sprite slot.
std::vector<ElementType> PlainElements() {
    std::vector<ElementType> out;
    for (int i = 1; i < GridPalettes::kElementCount; ++i) {
        const auto e = static_cast<ElementType>(i);
        if (!GridMgr::HasSpriteSlot(e)) out.push_back(e);
    }
    return out;
}

// Makes the cell `type` with a value of its own in every field (extremes now and then).
void Scribble(BaseElement& c, ElementType type, std::mt19937& rng) {
    auto any = [&] {
        switch (rng() % 8) {
            case 0: return INT_MIN;
            case 1: return INT_MAX;
            default: return static_cast<int>(rng() % 200001) - 100000;
        }
    };
    c.elementType = type;
    c.substanceState = static_cast<SubstanceState>(rng() % 5);
    c.color = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
               static_cast<std::uint8_t>(rng())};
    c.density = any();
    c.temperature = any();
    c.thermalConductivity = any();
    c.rdSeed = any();
    for (std::int32_t* p : {&c.para0, &c.para1, &c.para2, &c.para3, &c.para4, &c.para5, &c.para6, &c.para7, &c.para8})
        *p = any();
    c.paraConductivity = any();
    c.isCanCorrode = rng() % 2;
    c.isFire = rng() % 2;
}

class GridSlotsTest : public GridToolsTest {
protected:
    fs::path data;

    void SetUp() override {
        GridToolsTest::SetUp();
        data = dir / "data";
        engine::Files::SetDataDir(data.string());
    }
    void TearDown() override {
        engine::Files::SetDataDir("");
        GridToolsTest::TearDown();
    }

    fs::path GridFile(int slot) const { return data / "DataQuarn" / ("Slot" + std::to_string(slot)); }
    fs::path Thumbnail(int slot) const { return data / "DataQuarn" / ("ImageSlot" + std::to_string(slot)); }

    // Every cell but one in `airEvery` becomes a plain element with values of its own; the air
    // cells get odd values too, which a save must not carry.
    void Paint(unsigned seed, int airEvery) {
        std::mt19937 rng(seed);
        const std::vector<ElementType> elements = PlainElements();
        std::vector<BaseElement> records = grid->cells.Records();
        for (BaseElement& c : records) {
            const bool air = airEvery > 0 && rng() % static_cast<unsigned>(airEvery) == 0;
            Scribble(c, air ? E::air : elements[rng() % elements.size()], rng);
        }
        grid->cells.SetRecords(records);
        Frame();  // the texture shows them
    }
    std::vector<std::uint8_t> TexturePixels() const {
        const engine::Texture2D& t = *grid->mainTexture2D;
        return {t.Data(), t.Data() + t.ByteSize()};
    }
    // Cells, sprite slots and texture: equal before and after means the grid was not touched.
    struct GridState {
        std::vector<BaseElement> cells;
        std::array<bool, GridMgr::kMaxObjectScreenLayer> alive;
        std::array<std::int32_t, GridMgr::kMaxObjectScreenLayer> posX, posY;
        std::vector<const Node*> sprites;
        std::vector<std::uint8_t> pixels;
    };
    GridState State() const {
        GridState s{grid->cells.Records(), grid->indexObjectScreens, grid->posXobjects, grid->posYobjects, {}, TexturePixels()};
        for (const auto& ref : grid->listBombObjects) s.sprites.push_back(Node::Resolve(ref));
        return s;
    }
    static bool Same(const GridState& a, const GridState& b) {
        return a.cells.size() == b.cells.size() &&
               std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(BaseElement)) == 0 &&
               a.alive == b.alive && a.posX == b.posX && a.posY == b.posY && a.sprites == b.sprites && a.pixels == b.pixels;
    }
    ::testing::AssertionResult SlotsHold() const {
        return SpriteSlotsHold(grid->cells.Records().data(), grid->grid_width, grid->grid_height,
                               grid->indexObjectScreens.data(), grid->posXobjects.data(), grid->posYobjects.data());
    }
    // A bomb-family cell placed by its placer at (x, y), with its sprite.
    void Place(E e, int x, int y) {
        grid->ChangeTileElement(x, y, E::air);
        grid->isMouseEnter = true;
        grid->fakeMousePos = {grid->rootPos.x + static_cast<float>(x), grid->rootPos.y + static_cast<float>(y)};
        ASSERT_TRUE(grid->PlaceSpriteElement(e));
        grid->isMouseEnter = false;
    }
    int LiveSprites() const {
        int n = 0;
        for (const auto& ref : grid->listBombObjects)
            if (const Node* s = Node::Resolve(ref); s && s->ActiveSelf()) ++n;
        return n;
    }
};

// ---------------------------------------------------------------- round trips

TEST_F(GridSlotsTest, EveryNonAirRecordComesBackWholeAndEveryAirCellInTheFirstAirColour) {
    MakeGrid(24, 16);
    Paint(11, 4);
    const std::vector<BaseElement> saved = grid->cells.Records();
    ASSERT_TRUE(grid->SaveStatus(3));
    // The grid file is the document of the grid as it stood.
    EXPECT_EQ(ReadFile(GridFile(3)), WriteSlotDocument(saved.data(), 24, 16));
    EXPECT_TRUE(GridMgr::IsSlotTaken(3));

    Paint(12, 3);  // something else altogether
    const std::vector<BaseElement> before = grid->cells.Records();
    LogCapture log;
    ASSERT_TRUE(grid->LoadStatus(3));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
    const RGBA32 firstAir = grid->PaletteOf(E::air)[0];
    int records = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const BaseElement& c = grid->cells.Get(static_cast<int>(i));
        SCOPED_TRACE(i);
        if (saved[i].elementType != E::air) {
            ++records;
            EXPECT_TRUE(SameRecord(c, saved[i]));
        } else {
            // Air in place: the cell keeps its position and seed, takes air's base values.
            EXPECT_EQ(c.elementType, E::air);
            EXPECT_EQ(c.color, firstAir);
            EXPECT_EQ(c.substanceState, SubstanceState::Gas);
            EXPECT_EQ(c.temperature, 20);
            EXPECT_EQ(c.x, before[i].x);
            EXPECT_EQ(c.y, before[i].y);
            EXPECT_EQ(c.rdSeed, before[i].rdSeed);
        }
        // The texture shows the loaded grid before the next frame.
        EXPECT_EQ(std::memcmp(grid->mainTexture2D->Data() + 4 * i, &c.color, 4), 0);
    }
    EXPECT_GT(records, 200);
    EXPECT_LT(records, static_cast<int>(saved.size()));
}

TEST_F(GridSlotsTest, AnEmptyGridSavesNoTilesAndLoadsAllAir) {
    MakeGrid(8, 6);
    ASSERT_TRUE(grid->SaveStatus(0));
    EXPECT_EQ(ReadFile(GridFile(0)), R"({"width":8,"height":6,"tiles":[]})");
    Paint(5, 0);
    ASSERT_TRUE(grid->LoadStatus(0));
    for (const BaseElement& c : grid->cells.Records()) {
        EXPECT_EQ(c.elementType, E::air);
        EXPECT_EQ(c.color, grid->PaletteOf(E::air)[0]);
    }
}

TEST_F(GridSlotsTest, ASlotSavedOnALargerGridLoadsOnlyTheCellsThatFit) {
    MakeGrid(40, 30);
    Paint(21, 3);
    const std::vector<BaseElement> saved = grid->cells.Records();
    ASSERT_TRUE(grid->SaveStatus(1));
    // The screen shrinks: 25 x 20 cells.
    SetBoundarySize(25, 20);
    grid->ResizeMatrix();
    ASSERT_EQ(grid->grid_width, 25);
    ASSERT_EQ(grid->grid_height, 20);
    grid->ClearMatrix();
    ASSERT_TRUE(grid->LoadStatus(1));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 25; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const BaseElement& was = saved[static_cast<std::size_t>(x + y * 40)];
            const BaseElement c = *grid->TileAt(x, y);
            if (was.elementType != E::air) {
                EXPECT_TRUE(SameRecord(c, was));
            } else {
                EXPECT_EQ(c.elementType, E::air);
                EXPECT_EQ(c.x, x);
                EXPECT_EQ(c.y, y);
            }
        }
}

TEST_F(GridSlotsTest, RecordsWithValuesOutOfRangeAreSkippedAndCountedInOneLine) {
    MakeGrid(10, 10);
    const std::string text =
        R"({"width":10,"height":10,"tiles":[)"
        R"({"x":1,"y":2,"elementType":3,"substanceState":1,"color":{"r":1,"g":2,"b":3,"a":4}},)"
        R"({"x":2,"y":2,"elementType":200},{"x":3,"y":2,"elementType":)" +
        std::to_string(static_cast<int>(E::bomb)) + R"(,"para1":99}]})";
    fs::create_directories(GridFile(7).parent_path());
    WriteFile(GridFile(7), text);
    LogCapture log;
    ASSERT_TRUE(grid->LoadStatus(7));
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("skipped 2 of 3 records"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(grid->TileAt(1, 2)->elementType, static_cast<E>(3));
    EXPECT_EQ(grid->TileAt(1, 2)->color, (RGBA32{1, 2, 3, 4}));
    EXPECT_EQ(grid->TileAt(2, 2)->elementType, E::air);
    EXPECT_EQ(grid->TileAt(3, 2)->elementType, E::air);
}

// ---------------------------------------------------------------- what leaves the grid alone

TEST_F(GridSlotsTest, AMissingOrDamagedGridFileLeavesTheGridExactlyAsItWas) {
    MakeGrid(20, 12);
    Paint(31, 2);
    Place(E::bomb, 4, 4);
    Place(E::meteor, 15, 8);
    ASSERT_TRUE(grid->SaveStatus(2));
    const std::string good = ReadFile(GridFile(2));
    struct Damage {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* reason;  // a part of the logged line
    };
    const auto text = [](std::string t) { return [t](const fs::path& f) { WriteFile(f, t); }; };
    const Damage cases[] = {
        {"empty", text(""), "damaged"},
        {"truncated", text(good.substr(0, good.size() / 2)), "damaged"},
        {"cut one byte short", text(good.substr(0, good.size() - 1)), "damaged"},
        {"not JSON", text("Slot 2, saved by hand"), "damaged"},
        {"a number as a string", text(R"({"width":20,"height":12,"tiles":[{"x":"1","y":0,"elementType":3}]})"), "not a number"},
        {"a flag as a number", text(R"({"width":20,"height":12,"tiles":[{"x":1,"y":0,"isFire":1}]})"), "not true or false"},
        {"a number past 32 bits", text(R"({"width":20,"height":12,"tiles":[{"x":1,"y":0,"para4":4294967296}]})"), "32-bit"},
        {"a huge exponent", text(R"({"width":20,"height":12,"tiles":[{"x":1,"y":0,"temperature":1e400}]})"), "damaged"},
        {"tiles not an array", text(R"({"width":20,"height":12,"tiles":{"x":1,"y":0}})"), "not an array"},
        {"a 2 GB width", text(R"({"width":2147483647,"height":1,"tiles":[]})"), "not a size any screen has"},
        {"missing", [](const fs::path& f) { fs::remove(f); }, "no such file"},
        {"a folder", [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f / "inside");
         }, "not a regular file"},
    };
    const GridState before = State();
    ASSERT_EQ(LiveSprites(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(GridFile(2));
        WriteFile(GridFile(2), good);
        c.make(GridFile(2));
        LogCapture log;
        EXPECT_FALSE(grid->LoadStatus(2));
        EXPECT_TRUE(Same(State(), before));
        EXPECT_EQ(LiveSprites(), 2);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("save slot 2")) << log.lines[0].text;
        EXPECT_TRUE(log.Contains(c.reason)) << log.lines[0].text;
    }
}

TEST_F(GridSlotsTest, AFailedSaveKeepsTheOldSlotWholeAndLeavesNothingBeside) {
    MakeGrid(40, 30);
    Paint(41, 0);
    struct Failure {
        const char* name;
        std::function<void()> make;  // over the old slot
        bool limitFileSize;          // the new grid file cannot be written in full
    };
    const Failure cases[] = {
        {"a folder at the thumbnail's name", [&] {
             fs::remove(Thumbnail(4));
             fs::create_directories(Thumbnail(4) / "inside");
         }, false},
        {"a folder at the grid file's name", [&] {
             fs::remove(GridFile(4));
             fs::create_directories(GridFile(4) / "inside");
         }, false},
        {"the grid file's write fails midway", [] {}, true},
        {"a file where the slots' folder goes", [&] {
             fs::remove_all(GridFile(4).parent_path());
             WriteFile(GridFile(4).parent_path(), "not a folder");
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        Paint(42, 2);
        ASSERT_TRUE(grid->SaveStatus(4));  // the old slot
        c.make();
        const auto before = Snapshot(data);
        Paint(43, 0);  // the grid that cannot be saved, larger than the limit below
        LogCapture log;
        bool saved;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limitFileSize) limit.emplace(64 << 10);
            saved = grid->SaveStatus(4);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(Snapshot(data), before);
        EXPECT_TRUE(log.Contains("save slot 4 is not saved"));
    }
}

TEST_F(GridSlotsTest, OnlySlotsZeroToTheLastAreUsed) {
    MakeGrid(6, 4);
    for (const int slot : {-1, GridMgr::kMaxSaveSlot + 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(slot);
        LogCapture log;
        EXPECT_FALSE(grid->SaveStatus(slot));
        EXPECT_FALSE(grid->LoadStatus(slot));
        EXPECT_EQ(grid->LoadSpriteSave(slot), nullptr);
        EXPECT_FALSE(GridMgr::IsSlotTaken(slot));
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_FALSE(fs::exists(data));
    for (const int slot : {0, GridMgr::kMaxSaveSlot}) {
        EXPECT_FALSE(GridMgr::IsSlotTaken(slot));
        ASSERT_TRUE(grid->SaveStatus(slot));
        EXPECT_TRUE(GridMgr::IsSlotTaken(slot));
        EXPECT_TRUE(fs::is_regular_file(Thumbnail(slot)));
    }
    // Only a grid file takes a slot: a folder at its name does not.
    fs::create_directories(GridFile(5));
    EXPECT_FALSE(GridMgr::IsSlotTaken(5));
    EXPECT_TRUE(fs::is_regular_file(GridFile(GridMgr::kMaxSaveSlot)));
}

// ---------------------------------------------------------------- thumbnails

TEST_F(GridSlotsTest, TheThumbnailIsThePictureAsShownWithRowZeroAtTheBottom) {
    MakeGrid(4, 3);
    auto colour = [](int x, int y) {
        return RGBA32{static_cast<std::uint8_t>(10 + 60 * x), static_cast<std::uint8_t>(20 + 80 * y), 7, 255};
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) grid->ChangeTileElement(x, y, E::sand, colour(x, y));
    Frame();
    ASSERT_TRUE(grid->SaveStatus(5));

    // In the file the top row comes first: the grid's row 2.
    const std::optional<engine::Image> png = engine::DecodePng(ReadFile(Thumbnail(5)));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 4);
    ASSERT_EQ(png->height, 3);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x) {
            const RGBA32 want = colour(x, 2 - row);
            EXPECT_EQ(std::memcmp(&png->rgba[static_cast<std::size_t>(4 * (x + row * 4))], &want, 4), 0) << x << "," << row;
        }

    // The slot's sprite shows the grid the right way up; so does the copy of the texture.
    const auto thumbnail = grid->LoadSpriteSave(5);
    const auto current = grid->GetCurrentSpriteMatrix();
    for (const auto& sprite : {thumbnail, current}) {
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_NE(sprite->texture, grid->mainTexture2D);
        EXPECT_EQ(sprite->rect, glm::vec4(0, 0, 4, 3));
        EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
        EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const engine::Color32 p = sprite->texture->GetPixel(x, y);
                EXPECT_EQ((RGBA32{p.r, p.g, p.b, p.a}), colour(x, y)) << x << "," << y;
            }
    }
    // The copy does not follow the grid.
    grid->ChangeTileElement(0, 0, E::water, RGBA32{1, 1, 1, 1});
    Frame();
    EXPECT_EQ(current->texture->GetPixel(0, 0).r, colour(0, 0).r);

    GridMgr unsized;  // never sized: no texture
    EXPECT_EQ(unsized.GetCurrentSpriteMatrix(), nullptr);
}

TEST_F(GridSlotsTest, AMissingDamagedOrOversizedThumbnailGivesNoPicture) {
    MakeGrid(6, 4);
    ASSERT_TRUE(grid->SaveStatus(8));
    const std::string good = ReadFile(Thumbnail(8));
    // A PNG header that claims a size and holds no picture.
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
        return s + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    };
    std::string wide;
    ASSERT_TRUE(engine::EncodePng(engine::Image(GridMgr::kMaxGridSide + 1, 1), wide));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "not a picture at all, not even close"},
        {"empty", ""},
        {"100000 x 100000 claimed", header(100000, 100000)},
        {"0 x 4 claimed", header(0, 4)},
        {"wider than any grid", wide},
        {"truncated", good.substr(0, good.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Thumbnail(8), c.bytes);
        LogCapture log;
        EXPECT_EQ(grid->LoadSpriteSave(8), nullptr);
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("ImageSlot8"));
    }
    // A slot whose grid file is there without its thumbnail shows no picture, quietly.
    fs::remove(Thumbnail(8));
    ASSERT_TRUE(GridMgr::IsSlotTaken(8));
    LogCapture quiet;
    EXPECT_EQ(grid->LoadSpriteSave(8), nullptr);
    EXPECT_TRUE(quiet.lines.empty());
    // The good one again.
    WriteFile(Thumbnail(8), good);
    EXPECT_NE(grid->LoadSpriteSave(8), nullptr);
}

// ---------------------------------------------------------------- sprites of loaded bombs

TEST_F(GridSlotsTest, LoadingGivesBackEverySpriteAndLoadedBombsFreshSlotsInCellOrder) {
    MakeGrid(40, 12);
    // The slot: 31 bombs, meteors and nuclear bombs on row 5, all naming slot 7 as a stale or
    // hand-made file may; the meteors fly down-left, down and down-right in turn.
    for (int i = 0; i <= GridMgr::kMaxObjectScreenLayer; ++i) {
        const E e = i % 3 == 0 ? E::bomb : i % 3 == 1 ? E::meteor : E::nuclearBomb;
        grid->ChangeTileElement(i + 1, 5, e);
        { BaseElement cell_ = *grid->TileAt(i + 1, 5); cell_.para1 = 7; grid->SetTile(i + 1, 5, cell_); }
        { BaseElement cell_ = *grid->TileAt(i + 1, 5); cell_.para3 = i % 3 == 1 ? (i / 3) % 3 : 0; grid->SetTile(i + 1, 5, cell_); }
    }
    ASSERT_TRUE(grid->SaveStatus(6));
    grid->ClearMatrix();
    ASSERT_TRUE(grid->SaveStatus(9));  // nothing on it

    // Three sprites of the grid as it is now.
    Place(E::bomb, 3, 9);
    Place(E::meteor, 20, 9);
    Place(E::nuclearBomb, 30, 9);
    Frame();
    ASSERT_EQ(LiveSprites(), 3);
    std::vector<const Node*> old;
    for (const auto& ref : grid->listBombObjects)
        if (const Node* n = Node::Resolve(ref)) old.push_back(n);

    // A slot without bombs: every sprite goes back to its pool.
    ASSERT_TRUE(grid->LoadStatus(9));
    EXPECT_EQ(LiveSprites(), 0);
    for (const Node* n : old) EXPECT_FALSE(n->ActiveSelf());
    for (bool alive : grid->indexObjectScreens) EXPECT_FALSE(alive);

    Place(E::bomb, 3, 9);
    ASSERT_TRUE(grid->LoadStatus(6));
    ASSERT_TRUE(SlotsHold());
    EXPECT_EQ(LiveSprites(), GridMgr::kMaxObjectScreenLayer);
    for (int i = 0; i <= GridMgr::kMaxObjectScreenLayer; ++i) {
        SCOPED_TRACE(i);
        const BaseElement c = *grid->TileAt(i + 1, 5);
        if (i == GridMgr::kMaxObjectScreenLayer) {
            EXPECT_EQ(c.para1, -1);  // the 31st has none
            continue;
        }
        ASSERT_EQ(c.para1, i);
        const Node* sprite = Node::Resolve(grid->listBombObjects[static_cast<std::size_t>(i)]);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->ActiveSelf());
        EXPECT_EQ(sprite->Position().x, grid->rootPos.x + static_cast<float>(i + 1));
        EXPECT_EQ(sprite->Position().y, grid->rootPos.y + 5.0f);
        // A meteor is turned as its placer turned it for its flight: 0 right third, 2 left.
        const float turn = c.elementType != E::meteor ? 0.0f : c.para3 == 0 ? 315.0f : c.para3 == 2 ? 45.0f : 0.0f;
        EXPECT_NEAR(sprite->EulerAngles().z, turn, 1e-3f) << static_cast<int>(c.elementType) << " " << c.para3;
    }
    // The sprites stay on their cells through the frame's upkeep.
    Frame();
    ASSERT_TRUE(SlotsHold());
    EXPECT_EQ(LiveSprites(), GridMgr::kMaxObjectScreenLayer);
}

// ---------------------------------------------------------------- in the game's main scene

class GridSlotsInMainScene : public ShellTest {
protected:
    void TearDown() override {
        engine::Files::SetDataDir("");
        ModeRegistry::Clear();
        ShellTest::TearDown();
    }
};

TEST_F(GridSlotsInMainScene, ASaveRaisesTheSaveEventOnceAndAFailedOneNot) {
    engine::Files::SetDataDir((dir / "data").string());
    engine::Random::InitState(9);
    RegisterShellContent();
    RegisterGridContent();
    engine::World::Get().LoadScene(kMainSceneName);
    Frame();
    GridMgr* grid = GridMgr::instance;
    GameMgr* root = GameMgr::instance;
    ASSERT_TRUE(grid && root);
    ModeRegistry::Enter(GameMode::Quarn);
    Frame();
    std::vector<int> raised;
    const int token = 0;
    root->gameEvents->onSaveToSlot.Add(&token, [&](int slot) { raised.push_back(slot); });

    ASSERT_TRUE(grid->SaveStatus(2));
    EXPECT_EQ(raised, std::vector<int>{2});
    // The slot's files are at the shared paths.
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "DataQuarn" / "Slot2"));
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "DataQuarn" / "ImageSlot2"));
    root->generalVariables->Path_SaveData = (dir / "elsewhere" / "Grid{0}.json").string();
    root->generalVariables->Path_SaveImage = (dir / "elsewhere" / "Picture{0}.png").string();
    ASSERT_TRUE(grid->SaveStatus(3));
    EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere" / "Grid3.json"));
    EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere" / "Picture3.png"));
    EXPECT_TRUE(GridMgr::IsSlotTaken(3));
    EXPECT_EQ(raised, (std::vector<int>{2, 3}));

    fs::create_directories(dir / "elsewhere" / "Picture4.png");
    EXPECT_FALSE(grid->SaveStatus(4));
    EXPECT_FALSE(grid->SaveStatus(-1));
    EXPECT_EQ(raised, (std::vector<int>{2, 3}));
    root->gameEvents->onSaveToSlot.Remove(&token);
}

// ---------------------------------------------------------------- a save killed part way

// A child process saves two different full grids to slot 0 in turn, and is killed at moments
// spread over a few saves; each time slot 0 then loads as one of the two grids, whole, and its
// thumbnail is one of the two pictures.
TEST_F(GridSlotsTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewSlotWhole) {
    MakeGrid(96, 96);
    struct Version {
        std::vector<BaseElement> cells;
        std::vector<std::uint8_t> pixels;
    };
    Version versions[2];
    for (int v = 0; v < 2; ++v) {
        Paint(100 + static_cast<unsigned>(v), 0);  // every cell non-air: a load gives it back exactly
        versions[v] = {grid->cells.Records(), TexturePixels()};
    }
    const auto show = [&](const Version& v) {
        grid->cells.SetRecords(v.cells);
        std::memcpy(grid->mainTexture2D->Data(), v.pixels.data(), v.pixels.size());
    };
    show(versions[0]);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(grid->SaveStatus(0));
    const auto oneSave = std::chrono::steady_clock::now() - start;

    constexpr int kKills = 30;
    int outcomes[2] = {0, 0};
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE(k);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int n = 0; n < 100000; ++n) {
                show(versions[(n + 1) % 2]);
                if (n == 0 && ::write(ready[1], "s", 1) != 1) ::_exit(2);
                grid->SaveStatus(0);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // From the start of the first save to well into the third.
        std::this_thread::sleep_for(oneSave * (k * 5) / (2 * kKills));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        Paint(7, 1);  // anything but the two
        ASSERT_TRUE(grid->LoadStatus(0));
        int which = -1;
        for (int v = 0; v < 2; ++v)
            if (const std::vector<BaseElement> now = grid->cells.Records();
                std::equal(now.begin(), now.end(), versions[v].cells.begin(), SameRecord))
                which = v;
        ASSERT_NE(which, -1) << "slot 0 holds neither grid";
        ++outcomes[which];
        const auto thumbnail = grid->LoadSpriteSave(0);
        ASSERT_NE(thumbnail, nullptr);
        const std::vector<std::uint8_t> shown(thumbnail->texture->Data(),
                                              thumbnail->texture->Data() + thumbnail->texture->ByteSize());
        EXPECT_TRUE(shown == versions[0].pixels || shown == versions[1].pixels);
        // What the killed save left beside the slot goes at the next start.
        engine::Files::RemoveStaleTemporaries(GridFile(0).parent_path().string());
        const auto left = Snapshot(GridFile(0).parent_path());
        EXPECT_EQ(left.size(), 2u);
        EXPECT_TRUE(left.count("Slot0") && left.count("ImageSlot0"));
    }
    std::cout << "slot 0 held the first grid " << outcomes[0] << " and the second " << outcomes[1] << " times\n";
}

}  // namespace
