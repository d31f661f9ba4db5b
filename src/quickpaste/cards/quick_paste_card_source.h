#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_permission_prompt.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// Where the cards come from: the next page as the row nears its end, the image copies made
// ahead of a paste or drag, the search the list was loaded for, the permission card, and the
// cards' frames on screen (the preview anchors beside them). The defaults are a list that
// never pages and a clipboard search that filters nothing. GUI thread.
class QuickPasteCardSource {
public:
  virtual ~QuickPasteCardSource() = default;

  // A card came into view; the row scrolled (with the preload distance).
  virtual void loadMoreForItem(const QUuid& itemID);
  virtual void loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& metrics,
                                  double trailingPreloadDistance);
  // The image file of an image card, made ahead of a paste or drag.
  virtual void prewarmImage(const QuickPasteItemSnapshot& card);

  // The panel searches the clipboard (not files or applications): only then a card shows as
  // selected.
  virtual bool isClipboardSearchMode() const { return true; }
  // The query the list was loaded for: the cards mark what filtered them.
  virtual QString searchText() const { return {}; }
  // A committed clipboard search found nothing.
  virtual bool showsEmptySearchState() const { return false; }
  // A held arrow key repeats: the row follows without animation.
  virtual bool isKeyRepeating() const { return false; }

  // The permission card: the missing permissions while it shows.
  virtual std::optional<QList<QuickPastePermissionPromptPermission>> permissionPrompt() const {
    return std::nullopt;
  }

  // A card's frame within the grid's window (Qt's y-down, from the window's top left).
  virtual void updateCardFrame(const QUuid& itemID, const QRectF& windowFrame);
  virtual void removeCardFrame(const QUuid& itemID);
};

} // namespace olvu
