#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "store/clipboard_item_lookup.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class ThumbnailStore;
namespace persistence {
class ModelContext;
}

// The stored item behind a card, and the cards' thumbnails: from the thumbnail store, else
// rendered from the item's image bytes or file, and preloaded for the first image cards of a
// page. Look-ups are synchronous on the main context; thumbnails are read and rendered by the
// thumbnail store in the background and handed back on the GUI thread.
class QuickPasteThumbnails final : public QObject {
  Q_OBJECT
public:
  static constexpr int kPreloadLimit = 12;
  // A null image means "no thumbnail".
  using Callback = std::function<void(const QImage&)>;

  struct Hooks {
    // Prepares an image item as a temporary file for pasting and dragging.
    std::function<void(const StoredClipboardItem& item)> prewarmMaterializedImagePath;
    // The preview file already made for an item, if any.
    std::function<std::optional<QString>(const StoredClipboardItem& item)> materializedPreviewPath;
  };

  QuickPasteThumbnails(persistence::ModelContext& context, ThumbnailStore& thumbnails, Hooks hooks,
                       QObject* parent = nullptr);

  // The live item with this id (payloads not loaded); none for a missing or sync-deleted
  // item, or a failed look-up (logged).
  std::optional<StoredClipboardItem> clipboardItem(const QUuid& id);

  // A card's thumbnail; `done` runs on the GUI thread unless `context` is gone.
  void quickPasteThumbnailImage(const QuickPasteItemSnapshot& snapshot, QObject* context,
                                Callback done);
  // A stored image item's thumbnail (stack rows); other items get a null image at once.
  void quickPasteThumbnailImage(const StoredClipboardItem& item, QObject* context, Callback done);

  // Warms the thumbnails of the first 12 cards that will show an image, one after the other.
  void preloadQuickPasteThumbnails(const QList<QuickPasteItemSnapshot>& snapshots);
  // Those cards: image cards with bytes or a file, file cards of an image file.
  static QList<QuickPasteItemSnapshot>
  thumbnailPreloadCandidates(const QList<QuickPasteItemSnapshot>& snapshots);

private:
  void generate(const QUuid& id, const std::optional<StoredClipboardItem>& item, bool useBytes,
                QObject* context, Callback done);
  void preloadFrom(QList<QuickPasteItemSnapshot> candidates, qsizetype next);

  persistence::ModelContext& context_;
  ThumbnailStore& thumbnails_;
  Hooks hooks_;
};

} // namespace olvu
