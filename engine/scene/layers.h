#pragma once
// The project's physics layers: 32 slots, each with a name or none. The engine names its built-in
// layers ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5); the game names
// the others at start-up. Names are case-sensitive. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;

    // The index of the layer with that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of layer `index`; empty when it has none or the index is outside 0..31.
    static std::string LayerToName(int index);

    // Names layer `index`. Refused with one logged error when the index is outside 0..31 or the
    // name is empty or already names another layer. Naming a layer again replaces its name.
    static bool Define(int index, std::string_view name);

    // The union of the named layers' bits (bit i is layer i). A name that no layer has adds
    // nothing and is logged.
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);

    // Back to the built-in layers alone (tests).
    static void ResetForTests();
};

}  // namespace engine
