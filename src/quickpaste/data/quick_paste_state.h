#pragma once

#include "foundation/published.h"
#include "model/quick_paste_custom_category.h"
#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_category_filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The QuickPaste panel's transient state as the rest of the app sees it, one published value
// each: the panel and its companions set what they show, others read or observe it. GUI thread.
class QuickPasteState final : public QObject {
  Q_OBJECT
public:
  explicit QuickPasteState(QObject* parent = nullptr) : QObject(parent) {
    connect(&displayedItems, &PublishedSignal::changed, this, [this] { ++displayedItemsChanges_; });
  }

  // The panel is built, visible and not logically hidden.
  Published<bool> panelShown{false};
  Published<bool> recentAppsDrawerVisible{false};
  Published<bool> fullscreenBrowserVisible{false};
  // What a paste of a file that no longer exists says (localised at launch).
  Published<QString> fileNotFoundErrorMessage{QString()};

  // The card list, in display order, and where it continues (QuickPastePaging fills these).
  Published<QList<QuickPasteItemSnapshot>> displayedItems{{}};
  // The same list as `displayedItems` after every paging operation.
  Published<QList<QuickPasteItemSnapshot>> quickPasteSourceItems{{}};
  Published<qint64> quickPasteDisplayCount{0};
  Published<bool> quickPasteHasMore{false};
  // A next page is being loaded.
  Published<bool> quickPasteIsLoading{false};
  Published<qint64> selectedIndex{0};
  // The offset the next page asks for: rows of a list, matches of a search.
  Published<qint64> quickPasteFetchOffset{0};
  // The query and filter the list was loaded for (the query as typed, untrimmed).
  Published<QString> quickPasteCurrentQuery{QString()};
  Published<QuickPasteCategoryFilter> quickPasteCurrentFilter{
      QuickPasteCategoryFilter::defaultValue()};

  // The user's categories, in tab order (sort index, then creation).
  Published<QList<QuickPasteCustomCategory>> quickPasteCustomCategories{{}};
  // The last selection move came from an auto-repeated key: the card grid scrolls without
  // animation then.
  Published<bool> isKeyRepeating{false};
  // Bumped to make the card grid scroll back to its first card.
  Published<int> scrollToFirstTick{0};
  // The card row is scrolled away from its start (the card grid writes it).
  Published<bool> isCardGridScrolledAwayFromLeadingEdge{false};

  // The panel, the recent-apps drawer or the fullscreen browser is in use.
  bool inUse() const {
    return panelShown() || recentAppsDrawerVisible() || fullscreenBrowserVisible();
  }

  // The card of `id` plays its deletion animation (the item goes once it has played).
  void requestAnimatedDeletion(const QUuid& id) {
    deleteAnimationItemID_ = id;
    Q_EMIT animatedDeletionRequested(id);
  }
  std::optional<QUuid> deleteAnimationItemID() const { return deleteAnimationItemID_; }

  // Where the change of `displayedItems` being announced appended a page to the list in place:
  // the count before it. Any later change clears it. Views extend what they built for the
  // first cards instead of building everything again.
  std::optional<qsizetype> displayedItemsAppendedFrom() const {
    if (appendedAtChange_ == displayedItemsChanges_) return appendedFrom_;
    return std::nullopt;
  }
  // How many times `displayedItems` changed so far: what a view derived from the list is
  // current for.
  quint64 displayedItemsChangeCount() const { return displayedItemsChanges_; }
  // Called by the one who appended, just before announcing the change.
  void noteDisplayedItemsAppended(qsizetype from) {
    appendedFrom_ = from;
    appendedAtChange_ = displayedItemsChanges_ + 1;
  }

Q_SIGNALS:
  void animatedDeletionRequested(const QUuid& id);

private:
  std::optional<QUuid> deleteAnimationItemID_;
  // Counted by the first receiver of every change, so the count is current for the rest.
  quint64 displayedItemsChanges_ = 0;
  quint64 appendedAtChange_ = ~quint64(0);
  qsizetype appendedFrom_ = 0;
};

} // namespace olvu
