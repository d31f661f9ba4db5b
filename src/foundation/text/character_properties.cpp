/*
 * Classifies single code points by ICU's Unicode property data, so no character lists are kept
 * here.
 */
#include "foundation/text/character_properties.h"

#include <unicode/uchar.h>

namespace olvu::text {

// Wider than isDecimalDigit: U+00BD (one half) passes here but has category No, not Nd.
bool isNumericCharacter(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhiteSpace(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool isDecimalDigit(char32_t c) {
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

std::optional<int> decimalDigitValue(char32_t c) {
  if (!isDecimalDigit(c)) return std::nullopt;
  const int value = u_charDigitValue(static_cast<UChar32>(c));
  if (value < 0 || value > 9) return std::nullopt;
  return value;
}

bool isLetterOrMark(char32_t c) {
  // The category becomes a single bit, so one AND tests the whole L and M groups.
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

} // namespace olvu::text
