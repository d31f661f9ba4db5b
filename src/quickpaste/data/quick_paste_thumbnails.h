#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "store/clipboard_item_lookup.h"

#include <QHash>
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
// page. Look-ups are synchronous on the main context; a card's image bytes are read off the GUI
// thread (an image of megabytes would stall a scroll), one read serving its thumbnail and its
// PNG copy when both ask meanwhile; thumbnails are read and rendered by the thumbnail store in the
// background and handed back on the GUI thread.
class QuickPasteThumbnails final : public QObject {
  Q_OBJECT
public:
  static constexpr int kPreloadLimit = 12;
  // A null image means "no thumbnail".
  using Callback = std::function<void(const QImage&)>;
  using ItemCallback = std::function<void(const std::optional<ClipboardItem>&)>;

  struct Hooks {
    // Prepares an image item as a temporary file for pasting and dragging.
    std::function<void(const StoredClipboardItem& item)> prewarmMaterializedImagePath;
    // The preview file already made for an item, if any.
    std::function<std::optional<QString>(const StoredClipboardItem& item)> materializedPreviewPath;
    // Reads the live item with its content bytes off the GUI thread; `done` gets it on
    // `receiver`'s thread (none when it is gone). Without it no card's bytes are read.
    std::function<void(const QUuid& id, QObject* receiver, ItemCallback done)> readItemWithContent;
    // The item's PNG copy is written or on its way: its bytes need not be read for it.
    std::function<bool(const QUuid& id)> hasMaterializedImagePath;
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

  // The PNG copy of an image card that came into view, unless written or on its way: its bytes
  // are read off the GUI thread and the copy is asked for only if `stillWanted()` holds when
  // they arrive (a card scrolled past costs no decoding).
  void prewarmImageCopy(const QuickPasteItemSnapshot& snapshot, std::function<bool()> stillWanted);

  // Warms the thumbnails of the first 12 cards that will show an image, one after the other.
  void preloadQuickPasteThumbnails(const QList<QuickPasteItemSnapshot>& snapshots);
  // Those cards: image cards with bytes or a file, file cards of an image file.
  static QList<QuickPasteItemSnapshot>
  thumbnailPreloadCandidates(const QList<QuickPasteItemSnapshot>& snapshots);

private:
  void generate(const QUuid& id, const std::optional<StoredClipboardItem>& item, bool useBytes,
                QObject* context, Callback done);
  void preloadFrom(QList<QuickPasteItemSnapshot> candidates, qsizetype next);
  // The item with its bytes, read once however many ask while the read is on its way.
  void withContent(const QUuid& id, ItemCallback done);
  static bool hasInlineImage(const QuickPasteItemSnapshot& snapshot);

  persistence::ModelContext& context_;
  ThumbnailStore& thumbnails_;
  Hooks hooks_;
  QHash<QUuid, QList<ItemCallback>> reading_;
};

} // namespace olvu
