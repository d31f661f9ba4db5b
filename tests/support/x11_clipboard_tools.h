#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace olvu::test {

// Runs a command-line tool (xdotool, xprop...) and returns its trimmed standard output, or
// nothing when it does not finish within 15 s.
QString runTool(const QString& program, const QStringList& args);

// Puts bytes on CLIPBOARD as another application would (xclip stays behind to serve them).
void xclipIn(const QString& type, const QByteArray& bytes);
// Reads CLIPBOARD as another application would.
QByteArray xclipOut(const QString& type);
// A PNG of random pixels (incompressible): side 900 is about 2.4 MB, 2600 about 20 MB.
QByteArray noisePng(int side);

} // namespace olvu::test
