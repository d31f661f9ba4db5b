#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu::text {

// Bytes in a Windows code page (1252 Western, 936 simplified Chinese, 950 traditional
// Chinese, 932 Japanese, ...), as legacy document formats store them. An unknown code
// page reads as 1252; undecodable bytes become U+FFFD.
QString decodedWindowsCodePage(const QByteArray& bytes, int codePage);

// Bytes in the character set a name gives, as MIME charset parameters and X11 targets name
// them ("ISO-8859-2", "Shift_JIS", "COMPOUND_TEXT", ...); nothing when the name is unknown.
// Undecodable bytes become U+FFFD.
std::optional<QString> decodedCharset(const QByteArray& bytes, const QByteArray& charset);

} // namespace olvu::text
