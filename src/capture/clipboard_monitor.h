#pragma once

#include "foundation/clock.h"
#include "foundation/serial_executor.h"
#include "model/clipboard_snapshot.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// The entry of every copy: takes each change the pasteboard reports as it comes (and polls
// its change count twice a second for backends that report none), skips Olvu's own writes,
// copies their owner marked secret and (when asked) content from other devices, builds one
// snapshot per change (a file, else an image read and encoded, else text) on its one
// background thread, drops an immediate repeat of the last snapshot and hands the rest to
// `onSnapshot`, in copy order. The source is what `sourceApplicationProvider` names (the
// application in front), else the client that owns the copy, else the frontmost application;
// never Olvu itself (with Olvu in front and nothing named, a copy has no source). GUI thread,
// except the builders.
class ClipboardMonitor final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kPollInterval{500};
  static constexpr std::chrono::milliseconds kRepeatWindow{800};

  ClipboardMonitor(Pasteboard& pasteboard, Workspace& workspace, Clock& clock,
                   QObject* parent = nullptr);
  ~ClipboardMonitor() override;

  std::function<void(const ClipboardSnapshot&)> onSnapshot;
  bool enableImageCompression = true;
  bool recordOtherDeviceCopies = true;
  std::function<std::optional<RunningApplication>()> sourceApplicationProvider;

  // Starts watching. The first start takes every change since the monitor was made (a copy
  // made while the app was still starting is a copy); a start after `stop()` counts from the
  // pasteboard's current change count, so what was copied while stopped is never captured.
  // While it runs already, nothing changes: every change it has seen, delivered or not, is
  // still taken.
  void start();
  void stop();
  bool isRunning() const { return timer_ && timer_->isActive(); }
  // Change counts of Olvu's own pasteboard writes, skipped when they come up.
  void insertIgnoredChangeCount(int changeCount) { ignoredChangeCounts_.insert(changeCount); }
  const QSet<int>& ignoredChangeCounts() const { return ignoredChangeCounts_; }
  // Waits until the snapshots of the changes polled so far are built (tests, benchmarks);
  // their delivery to `onSnapshot` still needs the GUI thread's event loop.
  void waitForBackgroundWork();

  // The snapshot of one change, as the background thread builds it: the first file, else
  // (only without a non-empty string) the image read from `pasteboard`, else the text. Any
  // thread; only the image read touches the pasteboard.
  // `cancelled` (the monitor going away) stops an image encoding as soon as it is seen.
  static std::optional<ClipboardSnapshot>
  buildSnapshot(Pasteboard& pasteboard, int changeCount, const PasteboardContents& contents,
                const std::optional<RunningApplication>& sourceApplication, bool compressImages,
                const std::atomic<bool>* cancelled = nullptr);
  // Snapshot building: pure over the pasteboard's contents and the source application; any
  // thread.
  static std::optional<ClipboardSnapshot>
  parseFileURLSnapshot(const PasteboardContents& contents,
                       const std::optional<RunningApplication>& sourceApplication);
  static std::optional<ClipboardSnapshot>
  parseTextSnapshot(const PasteboardContents& contents,
                    const std::optional<RunningApplication>& sourceApplication);
  static ClipboardSnapshot makeImageSnapshot(const QByteArray& data,
                                             const std::optional<QString>& bundleId,
                                             const std::optional<QString>& appName);
  static bool canReadImage(const PasteboardContents& contents);
  // Pictures up to this many pixels are encoded as they are read (a fraction of a second);
  // larger ones are stored as copied and encoded afterwards.
  static constexpr qint64 kInlineEncodingPixels = 1'000'000;
  struct CopiedImage {
    QByteArray bytes;
    // The bytes are as copied and still to be encoded (`encodeCopiedImage`).
    bool encodingDeferred = false;
  };
  // Reads the first readable image of the pasteboard; decodes and encodes it when it is small
  // enough, else hands its bytes over as copied (after a check of their header). Runs off the
  // GUI thread. Nothing when the change count moves away from `expectedChangeCount`.
  static std::optional<CopiedImage>
  readImageFromGeneralPasteboard(Pasteboard& pasteboard, int expectedChangeCount, bool compress,
                                 const std::atomic<bool>* cancelled = nullptr);
  // As above, every picture encoded at once, whatever its size.
  static std::optional<QByteArray>
  readEncodedImageFromGeneralPasteboard(Pasteboard& pasteboard, int expectedChangeCount,
                                        bool compress,
                                        const std::atomic<bool>* cancelled = nullptr);
  // The stored form of copied image bytes: decoded and encoded as `encodeImage` says, the
  // bytes themselves when they are kept as copied; nothing when they do not decode or the
  // encoding was cancelled. Any thread.
  static std::optional<QByteArray> encodeCopiedImage(const QByteArray& copied, bool compress,
                                                     const std::atomic<bool>* cancelled = nullptr);
  // HEIC (when `compress`), else PNG, else the bytes as copied; the bytes as copied too when
  // the encoding would be larger than they are. Nothing when cancelled during the PNG.
  static std::optional<QByteArray> encodeImage(const QImage& image, const QByteArray& original,
                                               bool compress,
                                               const std::atomic<bool>* cancelled = nullptr);
  // Whether image bytes of `size` pixels are kept as copied, never decoded: HEIC (kept byte
  // for byte), an image too large to decode whole, and a JPEG with more pixels than HEIC is
  // written for: the PNG left to try is larger than such a photo's JPEG, and would be thrown
  // away after seconds of encoding.
  static bool keepsCopiedBytes(const QString& type, const QByteArray& data, const QSize& size);
  static QString snapshotDeduplicationKey(const ClipboardSnapshot& snapshot);
  // "245 KB": decimal units, as file sizes are shown.
  static QString fileSizeText(qint64 bytes);

private:
  void pollPasteboard();
  // Handles one change once: older or already handled counts are ignored.
  void handleChange(const PasteboardState& state);
  std::optional<RunningApplication> sourceOf(const PasteboardContents& contents) const;
  bool shouldEmitSnapshot(const ClipboardSnapshot& snapshot);
  void emitIfAllowed(const ClipboardSnapshot& snapshot);

  Pasteboard& pasteboard_;
  Workspace& workspace_;
  Clock& clock_;
  std::unique_ptr<Timer> timer_;
  int lastChangeCount_ = 0;
  // No start or stop yet: the first start keeps the count read at construction.
  bool countsFromConstruction_ = true;
  // Whether the backend has reported a change itself, and the unreported count the last poll
  // saw: the poll waits one interval for such a backend's report before stepping in.
  bool backendReports_ = false;
  int unreportedCountSeenByPoll_ = -1;
  std::optional<QString> lastEmittedSnapshotKey_;
  QDateTime lastEmittedAt_;
  QSet<int> ignoredChangeCounts_;
  // Set by the destructor: builds not started yet would be delivered nowhere.
  std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
  // One thread of its own, so snapshots are built and delivered in the order of their
  // changes and a copy never waits behind other background work.
  SerialExecutor builds_{QStringLiteral("com.brinmoor.olvu.clipboard-builds")};
};

} // namespace olvu
