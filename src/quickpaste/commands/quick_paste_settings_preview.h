#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "platform/screens.h"

#include <QList>

#include <optional>

namespace olvu {

// The panel brought up beside the appearance settings: its width and the first cards taken
// from the prefetched page.
struct QuickPasteSettingsPreview {
  static constexpr double kWidthFactor = 0.94;
  static constexpr double kWidthMargin = 24;
  static constexpr double kMinimumWidth = 960;
  static constexpr double kWidthWithoutScreen = 1320;
  static constexpr qsizetype kFirstPageSize = 30;
  static constexpr int kDismissGraceMs = 500;

  // The visible width less the margin, never below the minimum; a fixed width without a
  // screen.
  static double panelWidth(const std::optional<DisplayInfo>& screen);

  struct FirstPage {
    QList<QuickPasteItemSnapshot> items;
    bool hasMore = false;
  };
  static FirstPage firstPage(const QList<QuickPasteItemSnapshot>& prefetched);
};

} // namespace olvu
