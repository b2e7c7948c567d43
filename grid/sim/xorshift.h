#pragma once
// The grid's own random source: a 32-bit xorshift (shifts 13, 17, 5). A draw returns the current
// state and then advances it; a state of 0 stays 0 (every draw then gives its minimum).

#include <cstdint>

struct XorShift32 {
    std::uint32_t state = 0;

    static constexpr std::uint32_t Step(std::uint32_t v) {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        return v;
    }
    // Seeds with xorshift(seed), as the cells and the step do.
    static constexpr XorShift32 FromSeed(std::uint32_t seed) { return XorShift32{Step(seed)}; }

    // The current state, without drawing.
    constexpr std::uint32_t Peek() const { return state; }
    constexpr std::uint32_t NextUInt() {
        std::uint32_t s = state;
        state = Step(state);
        return s;
    }
    // min + ((draw * (max - min)) >> 32) in 64 bits, added with 32-bit wrap-around: min <= r < max.
    constexpr std::int32_t NextInt(std::int32_t min, std::int32_t max) {
        std::uint64_t draw = NextUInt();
        std::uint32_t range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
        std::uint32_t offset = static_cast<std::uint32_t>((draw * range) >> 32);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + offset);
    }
};
