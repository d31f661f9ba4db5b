#pragma once

#include <qrencode.h>

namespace olvu {

// The libqrencode functions the program uses.
#define OLVU_LIBQRENCODE_FUNCTIONS(X)                                                              \
  X(encodeData)                                                                                    \
  X(free)

// libqrencode opened at the first QR code drawn rather than linked: most sessions show none,
// and a start then maps nothing of it.
struct QrencodeLibrary {
#define OLVU_LIBQRENCODE_MEMBER(name) decltype(&::QRcode_##name) name;
  OLVU_LIBQRENCODE_FUNCTIONS(OLVU_LIBQRENCODE_MEMBER)
#undef OLVU_LIBQRENCODE_MEMBER

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks a function (then no QR code is drawn).
  static const QrencodeLibrary* get();
  // Whether the process has libqrencode open, whoever opened it.
  static bool isOpen();
};

} // namespace olvu
