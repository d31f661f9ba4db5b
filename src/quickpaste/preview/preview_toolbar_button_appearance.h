#pragma once

#include <QColor>

namespace olvu {

// The look of one square button of the preview's header row, by colour scheme and whether it
// is disabled. The buttons have no hover look of their own.
struct QuickPastePreviewToolbarButtonAppearance {
  double baseBlackOpacity = 0;
  double topWhiteOpacity = 0;
  double bottomWhiteOpacity = 0;
  double strokeWhiteOpacity = 0;
  QColor foregroundColor;
  double shadowBlackOpacity = 0;
  double shadowRadius = 0;
  double shadowYOffset = 0;

  static QuickPastePreviewToolbarButtonAppearance resolved(bool dark, bool isDisabled);
  bool operator==(const QuickPastePreviewToolbarButtonAppearance&) const = default;
};

} // namespace olvu
