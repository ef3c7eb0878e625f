// Pure conversions between numbers and their console text forms.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovnice {

// The longest integer text: "-2147483648".
constexpr std::size_t MaxIntegerTextLength = 11;

// Writes Value in decimal (a minus sign before a negative value, no plus
// sign, no leading zeros, no blanks) into Text, which holds at least
// MaxIntegerTextLength bytes; returns the length. Nothing is terminated.
std::size_t FormatInteger(std::int32_t Value, char* Text);

// The longest token the number reader hands over.
constexpr std::size_t MaxTokenLength = 32;

// Converts a whole token to a signed 32-bit integer: an optional sign,
// then decimal digits, or a hexadecimal prefix ($, x, X, 0x or 0X) and
// hexadecimal digits. Decimal values must fit the signed range; a
// hexadecimal value may have eight significant digits and is read as a
// 32-bit two's-complement pattern. Returns false for anything else, and
// leaves Value as it was.
bool ConvertToken(const std::uint8_t* Token, std::size_t Length, std::int32_t& Value);

}  // namespace rovnice
