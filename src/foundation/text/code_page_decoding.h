#pragma once

#include <QByteArray>
#include <QString>

namespace olvu::text {

// Bytes in a Windows code page (1252 Western, 936 simplified Chinese, 950 traditional
// Chinese, 932 Japanese, ...), as legacy document formats store them. An unknown code
// page reads as 1252; undecodable bytes become U+FFFD.
QString decodedWindowsCodePage(const QByteArray& bytes, int codePage);

} // namespace olvu::text
