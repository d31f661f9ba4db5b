#pragma once

#include "foundation/clock.h"
#include "foundation/error.h"
#include "history/capture_ingest_rules.h"
#include "store/clipboard_item_lookup.h"
#include "store/store_write_gate.h"

#include <QObject>
#include <QUrl>

#include <deque>
#include <expected>
#include <functional>
#include <list>
#include <memory>

namespace olvu {

class ClipboardCleanup;
class ClipboardIndexingQueue;

namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// Turns one capture into a stored history item: drops blank, own-write and blacklisted
// captures, recognises a link, refreshes the most recent live item with the same content
// hash or inserts a new one, saves, and runs what follows a capture (usage order, indexing,
// storage limit, thumbnail, pet, the stack list and the capture pulse).
// A capture whose payload reaches kBackgroundWriteBytes is looked up, written and saved on
// the container's store executor (a 100 MB text takes seconds in SQLite alone); what
// follows runs when that write reports back. Captures arriving meanwhile wait behind it in
// order, so a later copy never overtakes it and a copy of the same content refreshes the
// item it wrote instead of storing it twice. Captures wait the same way while the store's
// write gate is held (a backup merge holds the store's write lock), so none of them waits on
// that lock or is lost to it.
// GUI thread only.
class CaptureIngest final : public QObject {
  Q_OBJECT
public:
  struct Hooks {
    CaptureIngestRules::LinkDetector detectLink;
    // The capture is the app's own write (its hash was registered; the entry is consumed).
    std::function<bool(const ClipboardSnapshot&)> shouldIgnoreCapturedSnapshot;
    std::function<QSet<QString>()> blacklistedBundleIDs;
    // Commits the main context after the follow-ups; logs and rolls back on failure.
    std::function<bool()> saveContext;
    // A failed store write; pauses storage when the disk is full.
    std::function<void(const Error&)> handleWriteFailure;
    std::function<void()> noteClipboardCapture;
    std::function<void(const std::optional<QByteArray>& imageData,
                       const std::optional<QUrl>& fileURL, const QUuid& itemID)>
        generateThumbnail;
    std::function<void(const StoredClipboardItem& item)> prewarmMaterializedImagePath;
    // A new image stored as copied: its encoding comes now, off this thread.
    std::function<void(const QUuid& itemID)> encodeImageLater;
    // The item moves to the front of the QuickPaste usage order.
    std::function<void(const QUuid& itemID)> markUsage;
    // The deferred turn: the stack list resolves its items again and takes the new one while
    // the stack panel is shown.
    std::function<void(const QUuid& itemID)> updateStack;
    // The deferred turn: keeps the loaded card lists.
    std::function<void()> itemsChanged;
    // Where large captures are written off this thread (the container of the context);
    // without one every capture is written on this thread.
    persistence::ModelContainer* container = nullptr;
    // Held while an exclusive job keeps the store: captures wait in order and are stored once
    // it opens. None: never held.
    StoreWriteGate* writeGate = nullptr;
  };

  // A stored capture, whether written at once or reported back later.
  using StoredHandler = std::function<void(const StoredClipboardItem& item)>;

  static constexpr qsizetype kBackgroundWriteBytes = 1024 * 1024;

  static constexpr std::chrono::milliseconds kCapturePulseDuration{350};

  CaptureIngest(persistence::ModelContext& context, Clock& clock, ClipboardIndexingQueue& indexing,
                ClipboardCleanup& cleanup, Hooks hooks, QObject* parent = nullptr);
  ~CaptureIngest() override;

  // The stored item (new or refreshed) once its save succeeded, also handed to `stored`;
  // none when the capture was dropped or could not be stored, and none for a capture written
  // on the store executor or waiting behind one: `stored` gets it when its write reports
  // back.
  std::optional<StoredClipboardItem> consume(const ClipboardSnapshot& snapshot,
                                             StoredHandler stored = {});

  bool lastCapturePulse() const { return lastCapturePulse_; }
  // A capture is being written on the store executor (later ones wait behind it).
  bool isWritingInBackground() const { return writingInBackground_; }

Q_SIGNALS:
  void lastCapturePulseChanged(bool pulse);

private:
  // A capture that passed the drop rules, ready to be written.
  struct Accepted {
    ClipboardSnapshot prepared;
    bool isFormatted = false;
    QDateTime capturedAt;
    StoredHandler stored;
  };
  struct Written;
  struct WriteFailure;
  using WriteResult = std::expected<Written, WriteFailure>;

  // The store work of one capture on `context`, whichever thread owns it.
  static WriteResult writeCapture(persistence::ModelContext& context,
                                  const ClipboardSnapshot& prepared, bool isFormatted,
                                  const QDateTime& now,
                                  const std::function<void(StoredClipboardItem&)>& beforeSave);

  std::optional<StoredClipboardItem> store(Accepted capture);
  void writeInBackground(Accepted capture);
  void backgroundWriteFinished(const WriteResult& written, const StoredHandler& stored);
  // Stores the next capture that waited (behind a background write or the write gate); the
  // one after it goes on the next event-loop turn.
  void storeWaiting();
  bool mustWait() const;
  void reportFailure(const WriteFailure& failure);
  // Whether the indexing decision went into the capture's own write.
  enum class Indexed { InTheWrite, NotYet };
  StoredClipboardItem followUp(const Written& written, Indexed indexed);
  void scheduleDeferredFollowUp(const QUuid& itemID);
  void invertCapturePulse();

  persistence::ModelContext& context_;
  Clock& clock_;
  ClipboardIndexingQueue& indexing_;
  ClipboardCleanup& cleanup_;
  Hooks hooks_;
  bool lastCapturePulse_ = false;
  bool writingInBackground_ = false;
  StoreWriteGate::Hold backgroundHold_;
  std::deque<Accepted> waiting_;
  std::list<std::unique_ptr<Timer>> pulseTimers_;
};

} // namespace olvu
