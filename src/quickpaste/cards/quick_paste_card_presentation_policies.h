#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace olvu {

// The small stateless rules a card presents an item by. Character counts are user-perceived
// characters; "trimmed" removes white space and line breaks at both ends.
namespace QuickPasteCardMetadataFormatter {
// "w × h" of an image: its pixel size when it has one, else its point size rounded (halves
// away from zero) and raised to at least 1. A size that is not finite gives "—".
QString imageDimensionsText(QSize pixelSize, QSizeF pointSize);
// The trimmed non-empty texts joined with " · ", dimension first; empty when none is left.
QString metadataText(const std::optional<QString>& dimensionText,
                     const std::optional<QString>& byteCountText);
// "n b" up to 1023, then "%.1f k", "%.1f m" and "%.1f G" of powers of 1024.
QString formatFileSize(qint64 bytes);
} // namespace QuickPasteCardMetadataFormatter

namespace QuickPasteSearchSnippetPolicy {
// The recognised text around the first match of the pattern within its first 512
// characters, marked "..." on both sides; without a pattern or a match, the first `limit`
// characters (empty for a limit below 1). None for a text that is blank.
std::optional<QString> snippet(const QString& text,
                               const std::optional<QuickPasteSearchPattern>& pattern,
                               int previewCharacterLimit);
} // namespace QuickPasteSearchSnippetPolicy

namespace QuickPasteCardRenderSignature {
// The 13 fields of a snapshot that change what its card shows, joined with "|".
QString signature(const QuickPasteItemSnapshot& item);
} // namespace QuickPasteCardRenderSignature

namespace QuickPasteHexColorTextPresentation {
// A text that is exactly "#RRGGBB" after trimming (either letter case); anything else is none.
std::optional<QColor> color(const QString& text);
} // namespace QuickPasteHexColorTextPresentation

namespace QuickPasteImageCardPresentation {
// The image scaled down (never up) to fit the area, a shortfall of at most 1 point snapped
// to the area's edge; 0 × 0 for an empty image or area.
QSizeF displaySize(QSizeF imageSize, QSizeF available);
} // namespace QuickPasteImageCardPresentation

} // namespace olvu
