/*
 * Decides whether a text is SVG markup and draws it at its default size. A look at the first
 * characters turns ordinary text away before anything is stripped; what remains after stripping
 * must then fit the size limit and open with the right root element before the renderer parses it.
 */
#include "quickpaste/data/svg_text_preview_policy.h"

#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace olvu::QuickPasteSVGTextPreviewPolicy {
namespace {

constexpr qsizetype kSniffLength = 256;

bool passesSniff(const QString& text) {
  const QString head =
      text::trimmedWhitespaceAndNewlines(text::graphemePrefix(text, kSniffLength)).toLower();
  return head.startsWith(u"<svg") || head.startsWith(u"<?xml") || head.startsWith(u"<!--") ||
         head.startsWith(u"<!doctype");
}

// Whether `text` lower-cased starts with `lowered`, lower-casing only as much of it as that
// needs (each character lower-cases to one or more): a long text is not copied for it.
bool startsLowered(const QString& text, QStringView lowered) {
  return QStringView(text)
      .first(std::min(text.size(), lowered.size() + 1))
      .toString()
      .toLower()
      .startsWith(lowered);
}

} // namespace

std::optional<QString> normalizedSVGCandidate(const QString& text) {
  QString rest = text::trimmedWhitespaceAndNewlines(text);
  // Each pass removes one leading construct, in whatever order they come: a declaration, a comment
  // and a doctype take three passes.
  while (true) {
    QString terminator;
    if (startsLowered(rest, u"<?xml")) {
      terminator = QStringLiteral("?>");
    } else if (startsLowered(rest, u"<!--")) {
      terminator = QStringLiteral("-->");
    } else if (startsLowered(rest, u"<!doctype")) {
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
  // The limit is measured after stripping, so a long leading comment does not count towards it.
  if (!candidate || candidate->toUtf8().size() > kMaxSvgBytes) return false;
  if (!startsLowered(*candidate, u"<svg") || candidate->size() <= 4) return false;
  // The character after the four of the opening must end the element's name, so a root called
  // svgfoo is refused.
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
  // A new QImage has undefined pixels, which would show wherever the drawing leaves gaps.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

} // namespace olvu::QuickPasteSVGTextPreviewPolicy
