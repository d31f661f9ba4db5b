#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace olvu {

// A recognised line, or a block of lines, in image points (origin top left, y down).
struct OCRRecognizedTextRegion {
  QString text;
  QRectF rect;
  // A line's own height; for a block, the representative height of its lines.
  double sourceLineHeight = 1;
  bool operator==(const OCRRecognizedTextRegion&) const = default;
};

struct OCRRegionExtractionResult {
  QString text;                                 // the blocks' texts as one line
  std::vector<OCRRecognizedTextRegion> regions; // blocks in reading order
  QSizeF imageSize;
  bool operator==(const OCRRegionExtractionResult&) const = default;
};

// A block under construction; it always holds at least one line.
struct OCRTextRegionGroup {
  std::vector<OCRRecognizedTextRegion> lines;
  QRectF rect;

  // The last line that is not a bare citation mark (the last line when all are).
  const OCRRecognizedTextRegion& layoutReferenceLine() const;
  // The lower median of the lines' heights, citation marks left out when others exist; 12
  // for no lines.
  static double representativeLineHeight(const std::vector<OCRRecognizedTextRegion>& lines);
};

// Line grouping: recognised lines become paragraphs, list items, headings, footnote marks
// and source notes, decided by geometry and a few text classifiers.

// True when a comes before b: rows whose tops lie within 4 points read left to right.
bool isBeforeInReadingOrder(const OCRRecognizedTextRegion& a, const OCRRecognizedTextRegion& b);
std::vector<OCRRecognizedTextRegion>
groupedTextRegions(const std::vector<OCRRecognizedTextRegion>& lines);
std::optional<std::size_t> bestTextRegionGroupIndex(const OCRRecognizedTextRegion& line,
                                                    const std::vector<OCRTextRegionGroup>& groups);
bool shouldMergeTextRegion(const OCRRecognizedTextRegion& line, const OCRTextRegionGroup& group);
bool shouldAttachTrailingSourceNote(const OCRRecognizedTextRegion& line,
                                    const OCRTextRegionGroup& group, double verticalGap);

bool isOrderedListItemLine(const QString& text);
bool isBulletListItemLine(const QString& text);
bool isInlineCitationLine(const QString& text);
bool isParenthesizedSourceNoteLine(const QString& text);
bool isStandaloneHeadingLine(const QString& text);

} // namespace olvu
