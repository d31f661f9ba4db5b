#pragma once

#include "foundation/clock.h"
#include "foundation/request_token.h"
#include "history/indexing_services.h"
#include "model/clipboard_item.h"
#include "model/clipboard_snapshot.h"
#include "platform/workspace.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

namespace olvu {

// Recognised text the user asked for: a screen capture stored as a history item whose text
// opens in the OCR result panel (its stored text, else recognised at once while the panel
// shows that it is reading), and the copy of recognised text into the history and the
// pasteboard. The store, the recogniser and the pasteboard are reached through the hooks.
// GUI thread.
class QuickPasteScreenshotOCR final : public QObject {
  Q_OBJECT
public:
  using Recognized = std::function<void(std::optional<OCRResult>)>;
  struct Hooks {
    // Capture ingest: the stored item (new or brought up to date), or none.
    std::function<std::optional<ClipboardItem>(const ClipboardSnapshot&)> consume;
    // Capture drops the next snapshot of the hash for a short while; or forgets that.
    std::function<void(const QString& contentHash)> suppressCapture;
    std::function<void(const QString& contentHash)> releaseCaptureSuppression;
    // The live item with the id (payloads not needed), none when gone or unreadable.
    std::function<std::optional<ClipboardItem>(const QUuid& id)> item;
    // Applies `write` to the live item and saves; false when the item is gone.
    std::function<bool(const QUuid& id, const std::function<void(ClipboardItem&)>& write)>
        updateItem;
    // After a write: lists, stack and browser pages read the item again.
    std::function<void()> itemsChanged;
    // Recognises the image off the GUI thread at once, on the lane of recognitions a user
    // is watching (never behind the history's queued ones); `done` runs on the receiver's
    // thread.
    std::function<void(const QByteArray& imageData, qint64 maxInputBytes, QObject* receiver,
                       Recognized done)>
        recognize;
    std::function<qint64()> maxOCRImageSizeMB;
    // The application the copy came from, when known.
    std::function<std::optional<RunningApplication>()> sourceApplication;
    // Writes plain text to the pasteboard as a change capture sees.
    std::function<void(const QString& text)> writePasteboardText;
    std::function<void(const QString& text)> showResultPanel;
    // The panel, open while the recognition runs, says that it is reading.
    std::function<void()> showRecognitionProgress;
    // Olvu's own name and bundle id, for text copied without a source application.
    QString ownBundleId;
    std::optional<QString> ownDisplayName;
  };

  QuickPasteScreenshotOCR(Clock& clock, Hooks hooks, QObject* parent = nullptr);

  // Stores the capture as a screenshot item and shows its text. A newer capture takes the
  // panel over: an older one still waiting stores its text but shows nothing.
  void storeScreenshotAndOpenOCRInQuickPaste(const QByteArray& data, const QString& sourceName,
                                             const std::optional<QString>& sourceAppName,
                                             const std::optional<QString>& sourceAppBundleId);
  // Stores `text` as a manual item and writes it to the pasteboard; false, touching neither,
  // for blank text or when nothing was stored.
  bool copyOCRTextToClipboardAndStore(const QString& text);

private:
  using TextReady = std::function<void(const QString& text)>;
  void runExplicitOCR(const QUuid& id, const QByteArray& imageData, TextReady done);

  Clock& clock_;
  Hooks hooks_;
  RequestToken presentation_;
};

} // namespace olvu
