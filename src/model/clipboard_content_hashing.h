#pragma once

#include <QByteArray>
#include <QString>

namespace olvu::ClipboardContentHashing {

// The fold locale of the text hash: fixed, so a hash never depends on the user's locale.
inline constexpr const char* kStableTextFoldLocale = "en_US_POSIX";

// The one text hash of every text-capturing path: trimmed, NFC, folded for case and width
// (not accents) in the fold locale, then MD5 of the UTF-8 bytes as 32 lower-case hex digits.
QString stableTextHash(const QString& text);

// MD5 of raw bytes (file paths, images) as 32 lower-case hex digits.
QString bytesHash(const QByteArray& bytes);

} // namespace olvu::ClipboardContentHashing
