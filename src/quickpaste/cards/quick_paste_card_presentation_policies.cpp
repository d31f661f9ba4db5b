/*
 * Turns item data into the small strings, sizes and colours a card shows: size texts, a search
 * snippet, a signature for spotting changes, a hex colour test and the fit of an image. The public
 * functions hold no changing state and do not call one another, so they may run in any order.
 * Input with nothing to show comes back as none, an empty string or a zero size, not as an error.
 */
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"

#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"
#include "foundation/uuid_text.h"
#include "model/raw_enum.h"

#include <QStringList>

#include <cmath>

namespace olvu {

namespace {

QString bit(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Shortest text that reads back as the same double.
QString shortestDouble(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString QuickPasteCardMetadataFormatter::imageDimensionsText(QSize pixelSize, QSizeF pointSize) {
  static const QString separator = QStringLiteral(" \u00D7 ");
  // Both sides must be positive: a pixel size of 0 by 600 falls through to the point size.
  if (pixelSize.width() > 0 && pixelSize.height() > 0) {
    return QString::number(pixelSize.width()) + separator + QString::number(pixelSize.height());
  }
  // This has to come before the rounding, since converting a NaN or an infinity to an integer is
  // undefined in C++.
  if (!std::isfinite(pointSize.width()) || !std::isfinite(pointSize.height())) {
    return QStringLiteral("\u2014");
  }
  const auto side = [](double v) {
    // 2.5 gives 3, while 0.4 rounds to 0 and is raised to 1.
    return std::max<qint64>(1, static_cast<qint64>(std::round(v)));
  };
  return QString::number(side(pointSize.width())) + separator +
         QString::number(side(pointSize.height()));
}

QString QuickPasteCardMetadataFormatter::metadataText(const std::optional<QString>& dimensionText,
                                                      const std::optional<QString>& byteCountText) {
  QStringList kept;
  for (const auto& part : {dimensionText, byteCountText}) {
    if (!part) continue;
    // Trimming before the empty test drops a blank part, so no separator is left hanging.
    const QString trimmed = text::trimmedWhitespaceAndNewlines(*part);
    if (!trimmed.isEmpty()) kept << trimmed;
  }
  return kept.join(QStringLiteral(" \u00B7 "));
}

QString QuickPasteCardMetadataFormatter::formatFileSize(qint64 bytes) {
  constexpr qint64 kKilo = 1024;
  if (bytes < kKilo) return QString::number(bytes) + QStringLiteral(" b");
  const auto scaled = [bytes](double unit, const char* suffix) {
    return QString::asprintf("%.1f %s", double(bytes) / unit, suffix);
  };
  // 1536 bytes give 1536 / 1024, shown as "1.5 k". The unit is picked before rounding, so 1048575
  // bytes read "1024.0 k".
  if (bytes < kKilo * kKilo) return scaled(kKilo, "k");
  if (bytes < kKilo * kKilo * kKilo) return scaled(kKilo * kKilo, "m");
  return scaled(double(kKilo * kKilo * kKilo), "G");
}

std::optional<QString> QuickPasteSearchSnippetPolicy::snippet(
    const QString& source, const std::optional<QuickPasteSearchPattern>& pattern, int limit) {
  constexpr int kWorkLength = 512;
  // Cutting first bounds the work on a long text. With a limit of 100 this takes max(148, 512) +
  // 256 = 768 characters, and a text with nothing but white space in those counts as blank.
  const QString head = text::trimmedWhitespaceAndNewlines(
      text::graphemePrefix(source, std::max(limit + 48, kWorkLength) + 256));
  if (head.isEmpty()) return std::nullopt;
  const QString work = text::graphemePrefix(head, kWorkLength);
  if (pattern) {
    if (const auto match = pattern->firstMatchRange(work)) {
      // Positions in characters, not UTF-16 units.
      const qsizetype s = text::graphemeCount(work.left(match->start));
      const qsizetype e = text::graphemeCount(work.left(match->start + match->length));
      const QStringList clusters = text::graphemes(work);
      // A match covering characters 30 to 35 gives the window 10 to 63; near either end the window
      // is clamped to the text. The limit plays no part here.
      const qsizetype from = std::max<qsizetype>(0, s - 20);
      const qsizetype to = std::min<qsizetype>(e + 28, clusters.size());
      const QString window =
          text::trimmedWhitespaceAndNewlines(clusters.mid(from, to - from).join(QString()));
      if (window.isEmpty()) return std::nullopt;
      return QStringLiteral("...") + window + QStringLiteral("...");
    }
  }
  if (limit < 1) return QString();
  const QString fallback =
      text::trimmedWhitespaceAndNewlines(text::graphemePrefix(work, limit + 256));
  // This cut follows the trimming, so the result can end in a space: "hello world" with a limit of
  // 6 gives "hello ".
  return text::graphemePrefix(fallback, limit);
}

QString QuickPasteCardRenderSignature::signature(const QuickPasteItemSnapshot& item) {
  // A missing value keeps its place as an empty string, so positions stay fixed. Path, file text
  // and recognised text enter as present or absent; a change from one text to another does not
  // show in those fields.
  return QStringList{
      uuidText(item.id),
      toRaw(item.contentType),
      item.contentHash,
      bit(item.isFavorite),
      bit(item.isPinned),
      item.pinnedAt ? shortestDouble(double(item.pinnedAt->toMSecsSinceEpoch()) / 1000.0)
                    : QString(),
      QString::number(item.inlineContentByteCount),
      bit(item.hasInlineContentData),
      bit(item.resolvedFilePath.has_value()),
      bit(item.searchableFileText.has_value()),
      bit(item.ocrText.has_value()),
      toRaw(item.ocrStatus),
      item.ocrSourceType ? toRaw(*item.ocrSourceType) : QString(),
  }
      .join(QLatin1Char('|'));
}

std::optional<QColor> QuickPasteHexColorTextPresentation::color(const QString& source) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(source);
  // The length test comes first, so front() and the six reads below stay in range.
  if (trimmed.size() != 7 || trimmed.front() != QLatin1Char('#')) return std::nullopt;
  for (qsizetype i = 1; i < 7; ++i) {
    const char16_t c = trimmed.at(i).unicode();
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex) return std::nullopt;
  }
  return QColor::fromString(trimmed);
}

QSizeF QuickPasteImageCardPresentation::displaySize(QSizeF image, QSizeF area) {
  const double w = image.width(), h = image.height(), W = area.width(), H = area.height();
  // Written as negations so NaN fails too.
  if (!(w > 0) || !(h > 0) || !(W > 0) || !(H > 0)) return {0, 0};
  // The tighter side decides: 400 × 300 in 200 × 105 gives min(0.35, 0.5, 1) = 0.35, so 140 × 105.
  const double s = std::min({H / h, W / w, 1.0});
  double width = w * s, height = h * s;
  if (s < 1) {
    if (W - width > 0 && W - width <= 1) width = W;
    if (H - height > 0 && H - height <= 1) height = H;
  }
  // The product of side and scale can land a hair above the area through floating-point error, so
  // it is capped.
  return {std::min(W, width), std::min(H, height)};
}

} // namespace olvu
