#include "quickpaste/panel/quick_paste_qr_code_renderer.h"

#include "quickpaste/panel/qrencode_library.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace olvu {
namespace {

struct QRcodeDeleter {
  void operator()(QRcode* code) const { QrencodeLibrary::get()->free(code); }
};

QImage render(const QString& text, int targetSize) {
  const QrencodeLibrary* library = QrencodeLibrary::get();
  if (library == nullptr) return {};
  const QByteArray bytes = text.toUtf8();
  const std::unique_ptr<QRcode, QRcodeDeleter> code(library->encodeData(
      static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
      QR_ECLEVEL_M));
  if (!code || code->width < 1) return {};
  const int width = std::max(code->width, 1);
  const int scale = QuickPasteQRCodeRenderer::scaleFor(width, targetSize);
  QImage image(width * scale, width * scale, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lowest bit of each module says whether it is dark.
      if (code->data[y * width + x] & 1)
        painter.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    }
  }
  return image;
}

} // namespace

int QuickPasteQRCodeRenderer::scaleFor(int codeWidth, int targetSize) {
  return std::max(targetSize / std::max(codeWidth, 1), 1);
}

QImage QuickPasteQRCodeRenderer::image(const QString& text, int targetSize) {
  // The card is drawn again on every change of the panel; the code of a link never changes.
  static QCache<QString, QImage> cache(32);
  const QString key = QString::number(targetSize) + QLatin1Char(':') + text;
  if (const QImage* cached = cache.object(key)) return *cached;
  QImage image = render(text, targetSize);
  if (!image.isNull()) cache.insert(key, new QImage(image));
  return image;
}

QString QuickPasteQRCodeRenderer::caption(const QUrl& url) {
  // In Unicode whatever the top-level domain; Qt shows only some of them so by default.
  const QString host =
      QUrl::fromAce(url.host(QUrl::FullyEncoded).toLatin1(), QUrl::IgnoreIDNWhitelist);
  return host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host;
}

} // namespace olvu
