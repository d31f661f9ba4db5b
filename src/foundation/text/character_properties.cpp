#include "foundation/text/character_properties.h"

#include <unicode/uchar.h>

namespace olvu::text {

bool isNumericCharacter(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace olvu::text
