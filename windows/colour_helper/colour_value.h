#pragma once

#include <cstdint>

// A 24-bit colour held in 32 bits as 0x00BBGGRR, red in the low byte; each component 0 to 255.
using ColourValue = std::uint32_t;

constexpr ColourValue colourValue(int red, int green, int blue)
{
    return static_cast<ColourValue>(red + 256 * green + 65536 * blue);
}

constexpr int redOf(ColourValue value) { return static_cast<int>(value & 0xFF); }
constexpr int greenOf(ColourValue value) { return static_cast<int>((value >> 8) & 0xFF); }
constexpr int blueOf(ColourValue value) { return static_cast<int>((value >> 16) & 0xFF); }
