#include "quickpaste/data/svg_text_preview_policy.h"

#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"

#include <QPainter>
#include <QSvgRenderer>

namespace olvu::QuickPasteSVGTextPreviewPolicy {
namespace {

constexpr qsizetype kSniffLength = 256;

bool passesSniff(const QString& text) {
  const QString head =
      text::trimmedWhitespaceAndNewlines(text::graphemePrefix(text, kSniffLength)).toLower();
  return head.startsWith(u"<svg") || head.startsWith(u"<?xml") || head.startsWith(u"<!--") ||
         head.startsWith(u"<!doctype");
}

} // namespace

std::optional<QString> normalizedSVGCandidate(const QString& text) {
  QString rest = text::trimmedWhitespaceAndNewlines(text);
  while (true) {
    const QString lower = rest.toLower();
    QString terminator;
    if (lower.startsWith(u"<?xml")) {
      terminator = QStringLiteral("?>");
    } else if (lower.startsWith(u"<!--")) {
      terminator = QStringLiteral("-->");
    } else if (lower.startsWith(u"<!doctype")) {
      terminator = QStringLiteral(">");
    } else {
      break;
    }
    const qsizetype at = rest.indexOf(terminator);
    if (at < 0) return std::nullopt;
    rest = text::trimmedWhitespaceAndNewlines(rest.mid(at + terminator.size()));
  }
  if (rest.isEmpty()) return std::nullopt;
  return rest;
}

bool canRenderAsImage(const QString& text) {
  if (!passesSniff(text)) return false;
  const auto candidate = normalizedSVGCandidate(text);
  if (!candidate || candidate->toUtf8().size() > kMaxSvgBytes) return false;
  if (!candidate->toLower().startsWith(u"<svg") || candidate->size() <= 4) return false;
  const QChar next = candidate->at(4);
  return next == u'>' || next == u'/' || text::isWhitespaceOrNewline(next.unicode());
}

std::optional<QImage> previewImage(const QString& text) {
  if (!canRenderAsImage(text)) return std::nullopt;
  QSvgRenderer renderer(normalizedSVGCandidate(text)->toUtf8());
  if (!renderer.isValid()) return std::nullopt;
  const QSize size = renderer.defaultSize();
  if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

} // namespace olvu::QuickPasteSVGTextPreviewPolicy
