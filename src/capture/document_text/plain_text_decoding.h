#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// Text of a plain-text file read up to a byte cap. UTF-8 unless a byte-order mark says
// UTF-16 (or UTF-8), or NUL bytes in about every second position show UTF-16 without one
// (their positions give the byte order); a few stray NULs leave the text UTF-8. When the read was
// cut (`truncated`), a character split by the cut is dropped before decoding. Nothing when the
// bytes are not valid in the chosen encoding.
std::optional<QString> decodedPlainText(QByteArray bytes, bool truncated);

} // namespace olvu
