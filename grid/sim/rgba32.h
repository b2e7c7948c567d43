#pragma once
// An 8-bit-per-channel colour as the grid stores it in every cell and in the grid texture.

#include <cstdint>

struct RGBA32 {
    std::uint8_t r, g, b, a;

    friend constexpr bool operator==(const RGBA32&, const RGBA32&) = default;
};
