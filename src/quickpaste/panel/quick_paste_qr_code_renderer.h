#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

namespace olvu {

// QR codes of links for the panel's QR card: error correction level M, one module drawn as
// a whole number of pixels so the code stays sharp, cached per text.
namespace QuickPasteQRCodeRenderer {

// The code of the text's UTF-8 bytes at the largest whole scale that fits `targetSize`
// (at least 1, so a code wider than the target comes out at scale 1); null when the text
// cannot be encoded.
QImage image(const QString& text, int targetSize);
// The whole-number scale for a code `codeWidth` modules wide.
int scaleFor(int codeWidth, int targetSize);
// What the card writes under the code: the link's host, else its whole text.
QString caption(const QUrl& url);

} // namespace QuickPasteQRCodeRenderer
} // namespace olvu
