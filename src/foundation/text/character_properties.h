#pragma once

#include <optional>

namespace olvu::text {

// True for characters with a numeric value: digits of every script, Roman numerals,
// circled and fraction numbers, and Han numerals such as 三 (Numeric_Type other than None).
bool isNumericCharacter(char32_t c);

// The Unicode White_Space property: spaces, tabs and line breaks.
bool isWhiteSpace(char32_t c);

// General category Nd: a decimal digit of any script.
bool isDecimalDigit(char32_t c);

// The value 0 to 9 of a decimal digit of any script; none for other characters.
std::optional<int> decimalDigitValue(char32_t c);

// General categories L and M: letters of every script (Han and kana included) and marks.
bool isLetterOrMark(char32_t c);

} // namespace olvu::text
