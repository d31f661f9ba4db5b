/*
 * Runs command-line X11 tools as child processes with bounded waits, so tests can use the
 * clipboard from outside their own process, and makes noisy PNGs as large payloads for it.
 */
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

namespace olvu::test {

QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(15000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void xclipIn(const QString& type, const QByteArray& bytes) {
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-t", type, "-i"});
  xclip.write(bytes);
  // Closing the channel gives xclip its end of input; without it, xclip would go on reading and
  // the wait would run out.
  xclip.closeWriteChannel();
  xclip.waitForFinished(20000);
}

QByteArray xclipOut(const QString& type) {
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
  xclip.waitForFinished(20000);
  return xclip.readAllStandardOutput();
}

QByteArray noisePng(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  auto* rng = QRandomGenerator::global();
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    // Format_RGB32 expects 0xff in the top byte, so only the colour bytes stay random.
    for (int x = 0; x < side; ++x)
      line[x] = rng->generate() | 0xff000000u;
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

} // namespace olvu::test
