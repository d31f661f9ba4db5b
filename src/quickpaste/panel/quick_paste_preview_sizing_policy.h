#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace olvu {

// Sizes of the panels beside the QuickPaste panel (the item preview, the OCR result) from
// what they show, fitted to the screen's work area. Pure functions; the only reads are of
// a PDF's first page and an image file's header.
namespace QuickPastePreviewSizingPolicy {

// What an item's preview shows, as far as its size is concerned.
struct PreviewKind {
  enum class Type { Image, SvgImage, Text, Code, Pdf, Link, Folder, File, Fallback };
  Type type = Type::Fallback;
  QSizeF imageSize;                  // Image, SvgImage
  QString text;                      // Text, Code
  std::optional<QSizeF> pdfPageSize; // Pdf: the first page, when it could be read
  bool isFileItemWithPath = false;   // Image of a file item: a taller footer
};

struct SizeBounds {
  QSizeF minimum;
  QSizeF maximum;
};

// The work area the sizes are fitted to: the screen's, else 1440 × 900.
QRectF screenRect(const std::optional<QRectF>& visibleFrame);
QSizeF screenMaximum(const QRectF& screen);
SizeBounds sizeBounds(const PreviewKind& kind, double panelWidth, const QSizeF& screenMaximum);
int estimatedLineCount(const QString& text, int charactersPerLine);
// Measures the text's first `kMeasuredTextLength` UTF-16 units only.
inline constexpr qsizetype kMeasuredTextLength = 64 * 1024;
QSizeF preferredTextPanelSize(const QString& text, double textSize, bool isCode);
QSizeF preferredImagePanelSize(const QSizeF& imageSize, double footerHeight, const QSizeF& maximum);
QSizeF preferredPreviewPanelSize(const PreviewKind& kind, double panelWidth, double textSize,
                                 const std::optional<QRectF>& visibleFrame);
// A picture's window refitted within a size (the constrained one): never below the kind's
// minimum unless `within` is smaller. None for other kinds or an empty size.
std::optional<QSizeF> refittedImagePanelSize(const PreviewKind& kind, const QSizeF& within);
QSizeF preferredOCRResultPanelSize(const QString& text, double panelWidth,
                                   const std::optional<QRectF>& visibleFrame);
// Fits a preview beside the QuickPaste panel (`panel`, in Olvu's screen space): no wider
// than the panel allows and no taller than the room above it.
QSizeF constrainedSize(const QSizeF& size, const std::optional<QRectF>& panel,
                       const std::optional<QRectF>& visibleFrame);

// The media box of a PDF's first page, in points; none when it cannot be read.
std::optional<QSizeF> pdfFirstPageSize(const QString& path);
// An image file's size from its header, without decoding it; none when unreadable.
std::optional<QSizeF> imageFileSize(const QString& path);

} // namespace QuickPastePreviewSizingPolicy
} // namespace olvu
