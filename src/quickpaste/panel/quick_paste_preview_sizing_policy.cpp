/*
 * Turns content measurements into panel sizes. A preview passes through preferredPreviewPanelSize,
 * which derives a screen limit, looks up the kind's bounds, estimates a size from the text,
 * picture or page, and clamps it, letting the minimum win. Recognised text has its own path with
 * separate limits. constrainedSize and refittedImagePanelSize are separate steps for fitting a
 * size around the panel and reshaping a picture's window to a given size. The two file readers
 * yield sizes that fit PreviewKind's pdfPageSize and imageSize.
 */
#include "quickpaste/panel/quick_paste_preview_sizing_policy.h"

#include "capture/image_format_sniffing.h"
#include "capture/open_pdf.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace olvu {
namespace QuickPastePreviewSizingPolicy {
namespace {

using Type = PreviewKind::Type;

// Counts what a reader sees as characters, so a letter with a combining accent is one. The finder
// starts at position 0, hence each boundary it reaches closes one cluster.
int graphemeCount(const QString& text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1)
    ++count;
  return count;
}

QSizeF minSize(const QSizeF& a, const QSizeF& b) {
  return {std::min(a.width(), b.width()), std::min(a.height(), b.height())};
}

QSizeF maxSize(const QSizeF& a, const QSizeF& b) {
  return {std::max(a.width(), b.width()), std::max(a.height(), b.height())};
}

double footerHeight(const PreviewKind& kind) {
  return kind.isFileItemWithPath ? 82 : 56;
}

} // namespace

QRectF screenRect(const std::optional<QRectF>& visibleFrame) {
  return visibleFrame ? *visibleFrame : QRectF(0, 0, 1440, 900);
}

// Takes 72% by 76% of the screen, but at least 320 by 240 unless the 24-point margin leaves less:
// 1440 × 900 gives 1036.8 × 684, while a 300-wide screen gives 276.
QSizeF screenMaximum(const QRectF& screen) {
  const double w = screen.width(), h = screen.height();
  return {std::min(std::max(w - 24, 1.0), std::max(w * 0.72, 320.0)),
          std::min(std::max(h - 24, 1.0), std::max(h * 0.76, 240.0))};
}

// On a small screen a maximum can fall below its minimum, so callers must decide which wins.
// `panelWidth` matters only to Pdf and File.
SizeBounds sizeBounds(const PreviewKind& kind, double panelWidth, const QSizeF& screenMax) {
  const QSizeF wide = maxSize({panelWidth * 0.72, panelWidth * 0.52}, {520, 360});
  switch (kind.type) {
  case Type::Image:
  case Type::SvgImage:
    return {{340, 300}, screenMax};
  case Type::Text:
    return {{520, 340}, minSize(screenMax, {660, 580})};
  case Type::Code:
    return {{560, 360}, minSize(screenMax, {820, 620})};
  case Type::Pdf:
    return {{620, 480}, minSize(screenMax, wide)};
  case Type::Link:
    return {{660, 460}, minSize(screenMax, {900, 660})};
  case Type::Folder:
    return {{520, 360}, minSize(screenMax, {680, 560})};
  case Type::File:
    return {{680, 520}, minSize(screenMax, wide)};
  case Type::Fallback:
    break;
  }
  return {{460, 280}, minSize(screenMax, {520, 360})};
}

int estimatedLineCount(const QString& text, int charactersPerLine) {
  if (charactersPerLine < 1) return 1;
  int total = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const int chars = std::max(graphemeCount(line), 1);
    // Rounds up, so 100 characters at 48 per line make 3 rows; an empty line still takes one.
    total += std::max(1, (chars + charactersPerLine - 1) / charactersPerLine);
  }
  return total;
}

QSizeF preferredTextPanelSize(const QString& input, double textSize, bool isCode) {
  // The window shows the start of the text, at most 18 rows of 82 characters: a text of
  // megabytes is sized by its start instead of split and measured whole on the GUI thread.
  const QString text = input.isEmpty() ? QStringLiteral(" ") : input.left(kMeasuredTextLength);
  const QStringList lines = text.split(QLatin1Char('\n'));
  int longest = 0;
  for (const QString& line : lines)
    longest = std::max(longest, graphemeCount(line));
  // Wrapping is estimated at fewer characters than the column cap below, which leans towards a
  // taller panel. A single 100-character line of code gives 2 rows and 82 columns.
  const int estimated = estimatedLineCount(text, isCode ? 68 : 48);
  const int columns = std::min(longest, isCode ? 82 : 54);
  const int rows =
      std::min(std::max({static_cast<int>(lines.size()), 1, estimated}), isCode ? 18 : 16);
  const double width = (isCode ? 0.62 : 0.56) * textSize * columns + 24 + 16;
  const double height = std::ceil(textSize * 1.45) * rows + 34 + 92;
  return {width, height};
}

// The chrome is taken off the height before scaling and added back after. For 4000 × 3000 with a
// 56 footer and a 1036.8 × 684 maximum, height decides: 584 / 3000 gives about 783.7 × 684. The
// 96-point floors hold even when the maximum is smaller.
QSizeF preferredImagePanelSize(const QSizeF& image, double footer, const QSizeF& maximum) {
  const double w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return {360, 260};
  const double chrome = footer + 28 + 16;
  // Images are never enlarged.
  const double scale = std::min({std::max(maximum.height() - chrome, 96.0) / h,
                                 std::max(maximum.width() - 5, 96.0) / w, 1.0});
  return {std::max(w * scale, 96.0) + 5, chrome + std::max(h * scale, 96.0)};
}

QSizeF preferredPreviewPanelSize(const PreviewKind& kind, double panelWidth, double textSize,
                                 const std::optional<QRectF>& visibleFrame) {
  const QSizeF screenMax = screenMaximum(screenRect(visibleFrame));
  const SizeBounds bounds = sizeBounds(kind, panelWidth, screenMax);
  const QSizeF cap = minSize(screenMax, bounds.maximum);
  QSizeF preferred;
  switch (kind.type) {
  case Type::Image:
  case Type::SvgImage:
    preferred = preferredImagePanelSize(kind.imageSize, footerHeight(kind), cap);
    break;
  case Type::Text:
  case Type::Code:
    preferred = preferredTextPanelSize(kind.text, textSize, kind.type == Type::Code);
    break;
  case Type::Pdf:
    if (kind.pdfPageSize && kind.pdfPageSize->width() > 0 && kind.pdfPageSize->height() > 0) {
      const double pw = kind.pdfPageSize->width(), ph = kind.pdfPageSize->height();
      // Pages, unlike images, may grow, up to 1.2 times. A 612 × 792 page under a 950.4 × 684 cap
      // scales by 568 / 792 to about 455 × 684, and the minimum then widens it to 620.
      const double scale = std::min(
          {std::max(cap.width() - 16, 240.0) / pw, std::max(cap.height() - 116, 240.0) / ph, 1.2});
      preferred = {pw * scale + 16, ph * scale + 116};
    } else {
      preferred = {720, 560};
    }
    break;
  case Type::Link:
    preferred = {700, 480};
    break;
  case Type::Folder:
    preferred = {560, 420};
    break;
  case Type::File:
    preferred = {720, 520};
    break;
  case Type::Fallback:
    preferred = {360, 180};
    break;
  }
  // The minimum wins, also over a smaller cap.
  return minSize(maxSize(cap, bounds.minimum), maxSize(preferred, bounds.minimum));
}

std::optional<QSizeF> refittedImagePanelSize(const PreviewKind& kind, const QSizeF& within) {
  if (within.width() <= 0 || within.height() <= 0) return std::nullopt;
  if (kind.type != Type::Image && kind.type != Type::SvgImage) return std::nullopt;
  // A small picture keeps the kind's minimum as far as `within` allows: a window as narrow as
  // the picture would cut its metadata footer and toolbar.
  const QSizeF minimum = minSize(sizeBounds(kind, 0, within).minimum, within);
  return maxSize(preferredImagePanelSize(kind.imageSize, footerHeight(kind), within), minimum);
}

QSizeF preferredOCRResultPanelSize(const QString& input, double panelWidth,
                                   const std::optional<QRectF>& visibleFrame) {
  const QRectF screen = screenRect(visibleFrame);
  const double maxW =
      std::min(std::max(screen.width() - 24, 1.0), std::max(screen.width() * 0.72, 360.0));
  const double maxH =
      std::min(std::max(screen.height() - 24, 1.0), std::max(screen.height() * 0.76, 280.0));
  const QString text = input.trimmed();
  if (text.isEmpty()) return {std::min(maxW, 460.0), std::min(maxH, 300.0)};
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  const int words =
      std::max(static_cast<int>(text.split(whitespace, Qt::SkipEmptyParts).size()), 1);
  const int lines = estimatedLineCount(text, 44);
  // Each word adds 4 points, up to 36 words: with a 1320 panel, 20 words give 713.6 and 36 reach
  // the 720 limit. The 560 floor holds even on a narrower screen.
  const double width = std::min(std::max(std::min(maxW, 720.0), 560.0),
                                std::max(panelWidth * 0.48 + 4 * std::min(words, 36), 560.0));
  // Takes the larger of wrapped lines and one row per six words. The 420 floor covers up to 10
  // rows; 18 rows give 554.
  const int rows = std::min(std::max(lines, words / 6), 18);
  const double height =
      std::min(std::max(std::min(maxH, 620.0), 420.0), std::max(18.0 * rows + 230, 420.0));
  return {width, height};
}

// The floors of 240 and 180 apply to the limits, so a smaller size is never enlarged. With the
// panel's top at 220 on a 900-high screen, 661 remains and a 684-high preview shrinks to it. With
// no room at all the height is left alone.
QSizeF constrainedSize(const QSizeF& size, const std::optional<QRectF>& panel,
                       const std::optional<QRectF>& visibleFrame) {
  if (!panel) return size;
  double w = size.width(), h = size.height();
  if (panel->width() > 24) w = std::min(w, std::max(panel->width() - 24, 240.0));
  // Olvu's screen space grows upwards: the top edges are the larger y values.
  const double room = screenRect(visibleFrame).bottom() - panel->bottom() - 7 - 12;
  if (room > 0) h = std::min(h, std::max(room, 180.0));
  return {w, h};
}

std::optional<QSizeF> pdfFirstPageSize(const QString& path) {
  // Sizing reads only the first page's box; a file past this size is not worth parsing.
  constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
  const std::unique_ptr<PdfDocument> pdf = openBoundedPdf(path, kMaxBytes);
  // The page count is checked first because page 0 is asked for next.
  if (!pdf || pdf->pageCount() < 1) return std::nullopt;
  const QSizeF page = pdf->pagePointSize(0);
  if (page.isEmpty()) return std::nullopt;
  return page;
}

std::optional<QSizeF> imageFileSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The reader only borrows the file, which must therefore be declared first to outlive it.
  QImageReader reader(&file);
  if (!ImageFormatSniffing::chooseFormat(reader, file)) return std::nullopt;
  const QSize size = reader.size();
  // A format that cannot report its size without decoding yields an invalid one, which becomes
  // none here.
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return QSizeF(size);
}

} // namespace QuickPastePreviewSizingPolicy
} // namespace olvu
