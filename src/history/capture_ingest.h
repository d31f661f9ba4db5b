#pragma once

#include "foundation/clock.h"
#include "foundation/error.h"
#include "history/capture_ingest_rules.h"
#include "store/clipboard_item_lookup.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <list>
#include <memory>

namespace olvu {

class ClipboardCleanup;
class ClipboardIndexingQueue;

namespace persistence {
class ModelContext;
}

// Turns one capture into a stored history item: drops blank, own-write and blacklisted
// captures, recognises a link, refreshes the most recent live item with the same content
// hash or inserts a new one, saves, and runs what follows a capture (usage order, indexing,
// storage limit, thumbnail, pet, the stack list and the capture pulse).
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
    // The item moves to the front of the QuickPaste usage order.
    std::function<void(const QUuid& itemID)> markUsage;
    // The deferred turn: the stack list resolves its items again and takes the new one while
    // the stack panel is shown.
    std::function<void(const QUuid& itemID)> updateStack;
    // The deferred turn: keeps the loaded card lists.
    std::function<void()> itemsChanged;
  };

  static constexpr std::chrono::milliseconds kCapturePulseDuration{350};

  CaptureIngest(persistence::ModelContext& context, Clock& clock, ClipboardIndexingQueue& indexing,
                ClipboardCleanup& cleanup, Hooks hooks, QObject* parent = nullptr);
  ~CaptureIngest() override;

  // The stored item (new or refreshed) once its save succeeded; none when the capture was
  // dropped or could not be stored.
  std::optional<StoredClipboardItem> consume(const ClipboardSnapshot& snapshot);
  // Saves a capture; on failure logs, rolls back and reports the failure (full disk).
  bool saveClipboardCaptureContext();

  bool lastCapturePulse() const { return lastCapturePulse_; }

Q_SIGNALS:
  void lastCapturePulseChanged(bool pulse);

private:
  void scheduleDeferredFollowUp(const QUuid& itemID);
  void invertCapturePulse();

  persistence::ModelContext& context_;
  Clock& clock_;
  ClipboardIndexingQueue& indexing_;
  ClipboardCleanup& cleanup_;
  Hooks hooks_;
  bool lastCapturePulse_ = false;
  std::list<std::unique_ptr<Timer>> pulseTimers_;
};

} // namespace olvu
