/*
 * Works out the settings preview's panel width and its first page of cards.
 */
#include "quickpaste/commands/quick_paste_settings_preview.h"

#include <algorithm>

namespace olvu {

double QuickPasteSettingsPreview::panelWidth(const std::optional<DisplayInfo>& screen) {
  if (!screen) return kWidthWithoutScreen;
  // A visible width of 1000 gives 940 - 24 = 916, which is raised to 960.
  return std::max(screen->visibleFrame.width() * kWidthFactor - kWidthMargin, kMinimumWidth);
}

QuickPasteSettingsPreview::FirstPage
QuickPasteSettingsPreview::firstPage(const QList<QuickPasteItemSnapshot>& prefetched) {
  return {prefetched.first(std::min(prefetched.size(), kFirstPageSize)),
          prefetched.size() > kFirstPageSize};
}

} // namespace olvu
