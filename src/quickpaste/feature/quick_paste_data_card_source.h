#pragma once

#include "quickpaste/cards/quick_paste_card_source.h"

#include <QPointer>

namespace olvu {

class AppContext;
class QuickPasteCardGrid;
class QuickPasteDataFeature;
class QuickPasteState;

// Where the panel's cards come from in the running app: the data layer's paging, thumbnails
// and card frames, the panel's search mode and query, and the permission card's day.
class QuickPasteDataCardSource final : public QuickPasteCardSource {
public:
  // The day start the permission card was put away on, in the user's defaults.
  static constexpr const char* kPermissionPromptDismissedKey =
      "olvu.quickPastePermissionPrompt.dismissedDayStart";

  QuickPasteDataCardSource(AppContext& context, QuickPasteDataFeature& data,
                           QuickPasteState& state);

  // The grid these cards fill, once it exists: an image copy is made only for a card still
  // in view.
  void setGrid(QuickPasteCardGrid* grid) { grid_ = grid; }

  void loadMoreForItem(const QUuid& itemID) override;
  void loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& metrics,
                          double trailingPreloadDistance) override;
  void prewarmImage(const QuickPasteItemSnapshot& card) override;
  bool isClipboardSearchMode() const override;
  QString searchText() const override;
  bool showsEmptySearchState() const override;
  bool isKeyRepeating() const override;
  std::optional<QList<QuickPastePermissionPromptPermission>> permissionPrompt() const override;
  void updateCardFrame(const QUuid& itemID, const QRectF& windowFrame) override;
  void removeCardFrame(const QUuid& itemID) override;

private:
  AppContext& context_;
  QuickPasteDataFeature& data_;
  QuickPasteState& state_;
  QPointer<QuickPasteCardGrid> grid_;
};

} // namespace olvu
