#pragma once

#include <opencc/opencc.h>

namespace olvu {

// The OpenCC functions the program uses.
#define OLVU_OPENCC_FUNCTIONS(X)                                                                   \
  X(open)                                                                                          \
  X(convert_utf8)                                                                                  \
  X(convert_utf8_free)                                                                             \
  X(close)                                                                                         \
  X(error)

// OpenCC (with its dictionary library) opened at the first conversion between simplified
// and traditional Chinese rather than linked, so that a start maps neither.
struct OpenccLibrary {
#define OLVU_OPENCC_MEMBER(name) decltype(&::opencc_##name) name;
  OLVU_OPENCC_FUNCTIONS(OLVU_OPENCC_MEMBER)
#undef OLVU_OPENCC_MEMBER

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks a function (then such a translation fails).
  static const OpenccLibrary* get();
  // Whether the process has OpenCC open, whoever opened it.
  static bool isOpen();
};

} // namespace olvu
