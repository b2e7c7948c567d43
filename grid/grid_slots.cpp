// Save slots of the grid: the two files of a slot and their thumbnails.
//
// The text of the grid file is built, and read back, on the calling thread: the main thread would
// wait for a job at once anyway, and a save then needs no worker (it also runs in a process forked
// from the game).

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "grid/grid_mgr.h"
#include "grid/sim/slot_document.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/simple_pool.h"

using engine::Log;

namespace {

constexpr float kThumbnailPixelsPerUnit = 100;

// The slot's path: the pattern of GeneralVariables with every "{0}" replaced by the slot number.
// A grid without the game's root (a tool, a test) uses the same places in the data folder.
std::string SlotPath(int slot, bool thumbnail) {
    const GeneralVariables* shared = GameMgr::instance ? GameMgr::instance->generalVariables.get() : nullptr;
    std::string pattern;
    if (shared) {
        pattern = thumbnail ? shared->Path_SaveImage : shared->Path_SaveData;
    } else {
        const GeneralVariables defaults(nullptr);
        pattern = thumbnail ? defaults.Path_SaveImage : defaults.Path_SaveData;
    }
    static constexpr std::string_view kNumber = "{0}";
    const std::string number = std::to_string(slot);
    for (std::size_t at = pattern.find(kNumber); at != std::string::npos; at = pattern.find(kNumber, at + number.size()))
        pattern.replace(at, kNumber.size(), number);
    return pattern;
}

bool IsSaveSlot(int slot) { return slot >= 0 && slot <= GridMgr::kMaxSaveSlot; }

std::string Quoted(const std::string& path) { return "'" + Log::Escape(path) + "'"; }

std::string SlotName(int slot) { return "save slot " + std::to_string(slot); }

// The size a PNG's header claims, read without decoding: signature, then the IHDR chunk with the
// width and height as big-endian 32-bit numbers. False when the bytes do not start that way.
bool PngClaimedSize(std::string_view bytes, std::uint32_t& width, std::uint32_t& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::size_t kSizeEnd = 24;  // signature 8, chunk length 4, "IHDR" 4, width 4, height 4
    if (bytes.size() < kSizeEnd || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
        bytes.substr(12, 4) != "IHDR")
        return false;
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// A meteor's turn as its placer gave it (MeteorHeadingAt), from the flight it carries in para3.
float MeteorTurnOf(std::int32_t para3) {
    constexpr std::int32_t kFlightFromRight = 0, kFlightFromLeft = 2;
    if (para3 == kFlightFromRight) return -45.0f;
    if (para3 == kFlightFromLeft) return 45.0f;
    return 0.0f;
}

}  // namespace

static_assert(GridMgr::kMaxGridSide <= kSlotDocumentMaxSide, "a slot must be able to hold any grid");

bool GridMgr::SaveStatus(int _slot) {
    if (!IsSaveSlot(_slot)) {
        Log::Error("GridMgr: cannot save to slot " + std::to_string(_slot) + ": slots are 0 .. " +
                   std::to_string(kMaxSaveSlot));
        return false;
    }
    if (maxTile <= 0 || cells.Size() != maxTile || !mainTexture2D ||
        mainTexture2D->width() != grid_width || mainTexture2D->height() != grid_height) {
        Log::Error("GridMgr: cannot save to " + SlotName(_slot) + ": there is no grid to save");
        return false;
    }
    // The grid file: every non-air cell in index order.
    const std::vector<BaseElement> records = cells.Records();
    const std::string text = WriteSlotDocument(records.data(), grid_width, grid_height);
    // A file the reader would refuse is not worth writing over a good slot.
    if (text.size() > engine::Files::kMaxSaveBytes) {
        Log::Error("GridMgr: " + SlotName(_slot) + " is not saved: its grid file would be " +
                   std::to_string(text.size() >> 20) + " MiB, more than a slot can load");
        return false;
    }
    // The thumbnail: the texture as it is shown, its row 0 (the grid's bottom row) at the bottom.
    std::string png;
    if (!engine::EncodePng(mainTexture2D->ToImage(), png)) {
        Log::Error("GridMgr: " + SlotName(_slot) + " is not saved: its thumbnail could not be encoded");
        return false;
    }
    // Both files at once: a failed or interrupted save leaves the slot as it was.
    const std::array<engine::FileContent, 2> files = {
        engine::FileContent{SlotPath(_slot, false), text},
        engine::FileContent{SlotPath(_slot, true), png},
    };
    if (!engine::Files::WriteAtomicGroup(files)) {
        Log::Error("GridMgr: " + SlotName(_slot) + " is not saved; it keeps what it held");
        return false;
    }
    Log::Info("GridMgr: saved " + SlotName(_slot));
    if (GameMgr::instance && GameMgr::instance->gameEvents && GameMgr::instance->gameEvents->onSaveToSlot.Count() > 0)
        GameMgr::instance->gameEvents->onSaveToSlot.Raise(_slot);
    return true;
}

bool GridMgr::LoadStatus(int _slot) {
    if (!IsSaveSlot(_slot)) {
        Log::Error("GridMgr: cannot load slot " + std::to_string(_slot) + ": slots are 0 .. " +
                   std::to_string(kMaxSaveSlot));
        return false;
    }
    if (maxTile <= 0 || cells.Size() != maxTile) {
        Log::Error("GridMgr: cannot load " + SlotName(_slot) + ": there is no grid to load into");
        return false;
    }
    // The whole file is read and checked before any cell changes.
    const std::string path = SlotPath(_slot, false);
    engine::ReadResult file = engine::Files::Read(path, engine::Files::kMaxSaveBytes);
    if (!file.ok()) {
        Log::Error("GridMgr: cannot load " + SlotName(_slot) + " from " + Quoted(path) + ": " + file.reason);
        return false;
    }
    SlotDocument doc = ParseSlotDocument(file.bytes);
    file.bytes.clear();
    file.bytes.shrink_to_fit();
    if (!doc.tiles) {
        Log::Error("GridMgr: cannot load " + SlotName(_slot) + " from " + Quoted(path) + ": " + doc.error);
        return false;
    }
    if (!doc.note.empty()) Log::Warning("GridMgr: " + SlotName(_slot) + ": " + doc.note);

    // Every sprite goes back to its pool; the loaded bombs take fresh slots below.
    for (std::size_t slot = 0; slot < listBombObjects.size(); ++slot) {
        engine::Node* sprite = engine::Node::Resolve(listBombObjects[slot]);
        if (sprite && sprite->ActiveSelf()) SimplePool::Despawn(sprite);
        listBombObjects[slot] = engine::NodeRef();
        indexObjectScreens[slot] = false;
    }
    // Every cell becomes air in place, then each saved cell that fits replaces its cell whole.
    const RGBA32 colorAir = PaletteOf(ElementType::air)[0];
    for (int i = 0; i < cells.Size(); ++i) {
        BaseElement cell = cells.Get(i);
        cell.SetBaseInfo(ElementType::air, colorAir);
        cells.Set(i, cell);
    }
    for (const BaseElement& saved : doc.tiles->tiles) {
        if (saved.x < 0 || saved.x >= grid_width || saved.y < 0 || saved.y >= grid_height) continue;
        SetTile(saved.x, saved.y, saved);
    }
    // Bombs, meteors and nuclear bombs in cell order take the free slots as the placers do, their
    // sprites on their cells; the ones left over carry -1.
    for (int y = 0; y < grid_height; ++y)
        for (int x = 0; x < grid_width; ++x) {
            const BaseElement cell = cells.Get(x + y * grid_width);
            if (!HasSpriteSlot(cell.elementType)) continue;
            const glm::vec2 at = rootPos + sizeTile * glm::vec2(static_cast<float>(x), static_cast<float>(y));
            TakeSpriteSlot(x, y, at, cell.elementType == ElementType::meteor ? MeteorTurnOf(cell.para3) : 0.0f);
        }
    ApplyColors();
    Log::Info("GridMgr: loaded " + SlotName(_slot) + " (" + std::to_string(doc.tiles->tiles.size()) + " cells)");
    return true;
}

std::shared_ptr<engine::Sprite> GridMgr::LoadSpriteSave(int _slot) const {
    if (!IsSaveSlot(_slot)) return nullptr;
    const std::string path = SlotPath(_slot, true);
    const engine::ReadResult file = engine::Files::Read(path, engine::Files::kMaxSaveBytes);
    if (file.status == engine::ReadResult::Status::Missing) return nullptr;  // a slot without a thumbnail
    const std::string noPicture = "GridMgr: " + SlotName(_slot) + " shows no thumbnail: " + Quoted(path);
    if (!file.ok()) {
        Log::Error(noPicture + " " + file.reason);
        return nullptr;
    }
    // Our thumbnails are one pixel per cell; a bigger claim is refused before anything is decoded.
    std::uint32_t width = 0, height = 0;
    if (!PngClaimedSize(file.bytes, width, height)) {
        Log::Error(noPicture + " is not a PNG");
        return nullptr;
    }
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxGridSide) ||
        height > static_cast<std::uint32_t>(kMaxGridSide)) {
        Log::Error(noPicture + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than any grid has");
        return nullptr;
    }
    const std::optional<engine::Image> image = engine::DecodePng(file.bytes);
    if (!image) {
        Log::Error(noPicture + " is damaged");
        return nullptr;
    }
    // The picture's top row is the grid's top row: the texture has it at the top again.
    std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::FromImage(*image);
    texture->name = "ImageSlot" + std::to_string(_slot);
    return engine::Sprite::FromTexture(std::move(texture), kThumbnailPixelsPerUnit);
}

std::shared_ptr<engine::Sprite> GridMgr::GetCurrentSpriteMatrix() const {
    if (!mainTexture2D || mainTexture2D->width() <= 0 || mainTexture2D->height() <= 0) return nullptr;
    auto copy = std::make_shared<engine::Texture2D>(mainTexture2D->width(), mainTexture2D->height());
    std::memcpy(copy->Data(), mainTexture2D->Data(), copy->ByteSize());
    copy->name = mainTexture2D->name + "Copy";
    return engine::Sprite::FromTexture(std::move(copy), kThumbnailPixelsPerUnit);
}

bool GridMgr::IsSlotTaken(int _slot) {
    if (!IsSaveSlot(_slot)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(SlotPath(_slot, false), ec);
}
