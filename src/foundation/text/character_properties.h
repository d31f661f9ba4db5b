#pragma once

namespace olvu::text {

// True for characters with a numeric value: digits of every script, Roman numerals,
// circled and fraction numbers, and Han numerals such as 三.
bool isNumericCharacter(char32_t c);

} // namespace olvu::text
