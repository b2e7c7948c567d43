// Saving and loading one save slot of a full phone-sized grid (231 x 428 cells, every cell
// non-air): the grid file's JSON text, the RGBA thumbnail's PNG, both files written as the game
// writes them, and the text read back into the grid array. Single thread.
//
// The grid is filled by a seeded generator in patches of one element (as painted matter lies),
// with a quarter of the cells drawn on their own; every cell takes its element's base values and
// starting counters, then a drawn temperature and seed, so the numbers in the text
// have the lengths a running game gives them. Colours come from a palette of four close shades
// per element, as the grid's palettes are.
//
// Targets: saving both files at most 150 ms (BM_SaveSlot), loading at most 300 ms (BM_LoadSlot).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "grid/sim/base_element.h"
#include "grid/sim/slot_document.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/tranformation_tile_job.h"
#include "grid/sim/xorshift.h"

namespace {

constexpr int kWidth = 231;
constexpr int kHeight = 428;
constexpr int kPatch = 6;   // side of a patch of one element
constexpr int kShades = 4;  // colours in an element's palette
constexpr RGBA32 kColorAir{20, 22, 28, 255};

// Shade `k` of an element's palette: a few close shades of one colour per element.
RGBA32 PaletteShade(int type, int k) {
    const std::uint32_t base = XorShift32::FromSeed(static_cast<std::uint32_t>(type) * 2654435761u).Peek();
    const auto channel = [&](int shift) {
        const int v = static_cast<int>((base >> shift) & 255) + k * 6 - 9;
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return RGBA32{channel(0), channel(8), channel(16), 255};
}

// Every cell of the grid, non-air, in index order.
std::vector<BaseElement> FullGrid() {
    XorShift32 r = XorShift32::FromSeed(20250114u);
    const int elements = EnumCount<ElementType>;
    std::vector<int> patchType(static_cast<std::size_t>((kWidth / kPatch + 1) * (kHeight / kPatch + 1)));
    for (int& t : patchType) t = r.NextInt(1, elements);
    std::vector<BaseElement> cells(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int type = patchType[static_cast<std::size_t>(x / kPatch + (y / kPatch) * (kWidth / kPatch + 1))];
            if (r.NextInt(0, 4) == 0) type = r.NextInt(1, elements);
            const auto element = static_cast<ElementType>(type);
            BaseElement& c = cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * kWidth];
            c = BaseElement{};
            c.rdSeed = static_cast<std::int32_t>(r.NextUInt());
            c.SetBaseInfo(x, y, element, PaletteShade(type, r.NextInt(0, kShades)));
            c.temperature = r.NextInt(-40, 3000);
            c.paraConductivity = r.NextInt(0, 8);
            if (Visit::HasSpriteSlot(element)) c.para1 = r.NextInt(-1, TranformationTileJob::kSpriteSlotCount);
        }
    return cells;
}

// The grid texture as the thumbnail holds it: row 0 of the grid is the picture's bottom row.
engine::Image Thumbnail(const std::vector<BaseElement>& cells) {
    engine::Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RGBA32 c = cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * kWidth].color;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return image;
}

// The load job: every cell becomes air in place, then each saved cell that fits replaces its cell.
bool LoadInto(std::vector<BaseElement>& grid, std::string_view text) {
    const SlotDocument doc = ParseSlotDocument(text);
    if (!doc.tiles) return false;
    for (BaseElement& c : grid) c.SetBaseInfo(ElementType::air, kColorAir);
    for (const BaseElement& saved : doc.tiles->tiles)
        if (saved.x >= 0 && saved.x < kWidth && saved.y >= 0 && saved.y < kHeight)
            grid[static_cast<std::size_t>(saved.x) + static_cast<std::size_t>(saved.y) * kWidth] = saved;
    return true;
}

// A folder of its own under the system's temporary folder, removed when the benchmark ends.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarn-slot-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::vector<BaseElement>& Grid() {
    static const std::vector<BaseElement> grid = FullGrid();
    return grid;
}

const std::string& Text() {
    static const std::string text = WriteSlotDocument(Grid().data(), kWidth, kHeight);
    return text;
}

void Report(benchmark::State& state, std::size_t bytes) {
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["cells"] = kWidth * kHeight;
}

// (a) The grid file's text.
void BM_WriteText(benchmark::State& state) {
    const std::vector<BaseElement>& grid = Grid();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteSlotDocument(grid.data(), kWidth, kHeight);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(state, bytes);
}

// (b) The thumbnail's PNG, from the grid's colours.
void BM_EncodeThumbnail(benchmark::State& state) {
    const std::vector<BaseElement>& grid = Grid();
    std::string png;
    for (auto _ : state) {
        const engine::Image image = Thumbnail(grid);
        if (!engine::EncodePng(image, png)) state.SkipWithError("EncodePng failed");
        benchmark::DoNotOptimize(png.data());
    }
    Report(state, png.size());
}

// (c) Saving the slot: both of the above, then both files replaced together, as the game does.
void BM_SaveSlot(benchmark::State& state) {
    const std::vector<BaseElement>& grid = Grid();
    const TempDir dir;
    if (dir.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string gridPath = dir.Path() + "/DataQuarn/Slot0";
    const std::string imagePath = dir.Path() + "/DataQuarn/ImageSlot0";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = WriteSlotDocument(grid.data(), kWidth, kHeight);
        std::string png;
        const bool encoded = engine::EncodePng(Thumbnail(grid), png);
        const std::array<engine::FileContent, 2> files = {engine::FileContent{gridPath, text},
                                                          engine::FileContent{imagePath, png}};
        if (!encoded || !engine::Files::WriteAtomicGroup(files)) {
            state.SkipWithError("saving failed");
            break;
        }
        bytes = text.size() + png.size();
    }
    Report(state, bytes);
}

// (d) Parsing and checking the text.
void BM_ParseText(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        const SlotDocument doc = ParseSlotDocument(text);
        if (!doc.tiles || doc.tiles->tiles.size() != Grid().size()) {
            state.SkipWithError("the text did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(doc.tiles->tiles.data());
    }
    Report(state, text.size());
}

// (e) Parsing, then the load job's copy into the grid array.
void BM_LoadIntoGrid(benchmark::State& state) {
    const std::string& text = Text();
    std::vector<BaseElement> grid = Grid();
    for (auto _ : state) {
        if (!LoadInto(grid, text)) {
            state.SkipWithError("the text did not parse");
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    Report(state, text.size());
}

// Loading the slot: the grid file read whole from disk, parsed and copied into the grid array.
void BM_LoadSlot(benchmark::State& state) {
    const TempDir dir;
    const std::string gridPath = dir.Path() + "/DataQuarn/Slot0";
    if (dir.Path().empty() || !engine::Files::WriteAtomic(gridPath, Text())) {
        state.SkipWithError("no slot file to read");
        return;
    }
    std::vector<BaseElement> grid = Grid();
    for (auto _ : state) {
        const engine::ReadResult file = engine::Files::Read(gridPath, engine::Files::kMaxSaveBytes);
        if (!file.ok() || !LoadInto(grid, file.bytes)) {
            state.SkipWithError("the slot did not load");
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    Report(state, Text().size());
}

// The thumbnail read back from its PNG, as the popups show it.
void BM_DecodeThumbnail(benchmark::State& state) {
    std::string png;
    if (!engine::EncodePng(Thumbnail(Grid()), png)) {
        state.SkipWithError("EncodePng failed");
        return;
    }
    for (auto _ : state) {
        const auto image = engine::DecodePng(png);
        if (!image) {
            state.SkipWithError("DecodePng failed");
            break;
        }
        benchmark::DoNotOptimize(image->rgba.data());
    }
    Report(state, png.size());
}

}  // namespace

BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeThumbnail)->Unit(benchmark::kMillisecond);
