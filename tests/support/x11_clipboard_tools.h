#pragma once

#include <QByteArray>
#include <QString>

namespace olvu::test {

// Puts bytes on CLIPBOARD as another application would (xclip stays behind to serve them).
void xclipIn(const QString& type, const QByteArray& bytes);
// Reads CLIPBOARD as another application would.
QByteArray xclipOut(const QString& type);
// A PNG of random pixels (incompressible): side 900 is about 2.4 MB, 2600 about 20 MB.
QByteArray noisePng(int side);

} // namespace olvu::test
