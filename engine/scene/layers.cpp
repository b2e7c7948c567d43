/*
 * Maps layer names to indices and bit masks through one static table of 32 names, filled with the
 * built-in ones on first use. An empty string marks a free slot, so NameToLayer and Define turn
 * empty names away. Define keeps names unique, which lets NameToLayer stop at its first match.
 */
#include "engine/scene/layers.h"

#include <array>

#include "engine/scene/log.h"

namespace engine {

namespace {

using LayerNames = std::array<std::string, Layers::kCount>;

LayerNames BuiltIn() {
    LayerNames names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

LayerNames& Names() {
    static LayerNames names = BuiltIn();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first free slot, which is 3 in the built-in
    // table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) {
    if (index < 0 || index >= kCount) return {};
    return Names()[index];
}

bool Layers::Define(int index, std::string_view name) {
    if (index < 0 || index >= kCount) {
        Log::Error("Layer " + std::to_string(index) + " does not exist (0 to 31); '" + Log::Escape(name) + "' not defined");
        return false;
    }
    if (name.empty()) {
        Log::Error("Layer " + std::to_string(index) + " cannot be given an empty name");
        return false;
    }
    const int existing = NameToLayer(name);
    // Giving a layer the name it already has passes this check and succeeds.
    if (existing >= 0 && existing != index) {
        Log::Error("Layer name '" + Log::Escape(name) + "' already names layer " + std::to_string(existing) +
                   "; layer " + std::to_string(index) + " not defined");
        return false;
    }
    Names()[index] = std::string(name);
    return true;
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("Layer mask: no layer is named '" + Log::Escape(name) + "'");
            continue;
        }
        // The unsigned 1 keeps the shift to bit 31 in range. "Default" and "UI" give 1 | 32 = 33.
        mask |= std::uint32_t{1} << layer;
    }
    return mask;
}

void Layers::ResetForTests() { Names() = BuiltIn(); }

}  // namespace engine
