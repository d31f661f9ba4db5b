#include "capture/clipboard_monitor.h"

#include "foundation/json_date.h"

#include <QPointer>
#include <QThreadPool>

namespace olvu {

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, Workspace& workspace, Clock& clock,
                                   QObject* parent)
    : QObject(parent), pasteboard_(pasteboard), workspace_(workspace), clock_(clock),
      lastChangeCount_(pasteboard.state().changeCount), lastEmittedAt_(JsonDate::distantPast()),
      imagePool_(new QThreadPool(this)) {
  imagePool_->setMaxThreadCount(1);
}

ClipboardMonitor::~ClipboardMonitor() {
  imagePool_->waitForDone();
}

void ClipboardMonitor::start() {
  timer_.reset();
  lastChangeCount_ = pasteboard_.state().changeCount;
  timer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { pollPasteboard(); });
  timer_->start(kPollInterval);
}

void ClipboardMonitor::stop() {
  timer_.reset();
}

void ClipboardMonitor::waitForImageReads() {
  imagePool_->waitForDone();
}

void ClipboardMonitor::pollPasteboard() {
  // The cheap count first; the contents only when it moved. The contents may trail a change
  // for a moment while the backend reads them: such a tick waits for the next one.
  if (pasteboard_.changeCount() == lastChangeCount_) return;
  const PasteboardState state = pasteboard_.state();
  const int changeCount = state.changeCount;
  if (changeCount == lastChangeCount_) return;
  lastChangeCount_ = changeCount;

  const bool own = ignoredChangeCounts_.contains(changeCount);
  ignoredChangeCounts_.removeIf([changeCount](int count) { return count <= changeCount; });
  if (own) return;

  const PasteboardContents& contents = state.contents;
  if (!storeIOSClipboardContent &&
      contents.types.contains(QLatin1String(PasteboardType::RemoteClipboardMarker))) {
    return;
  }

  std::optional<RunningApplication> source;
  if (sourceApplicationProvider) source = sourceApplicationProvider();
  if (!source) source = workspace_.frontmostApplication();

  if (auto file = parseFileURLSnapshot(contents, source)) {
    emitIfAllowed(*file);
    return;
  }

  if ((!contents.string || contents.string->isEmpty()) && canReadImage(contents)) {
    std::optional<QString> bundleId;
    std::optional<QString> appName;
    if (source && !source->bundleId().isEmpty()) bundleId = source->bundleId();
    if (source && !source->name().isEmpty()) appName = source->name();
    const bool compress = enableImageCompression;
    QPointer<ClipboardMonitor> self(this);
    Pasteboard* pasteboard = &pasteboard_;
    imagePool_->start([self, pasteboard, changeCount, compress, bundleId, appName] {
      const auto data = readEncodedImageFromGeneralPasteboard(*pasteboard, changeCount, compress);
      if (!data || data->isEmpty() || !self) return;
      // Hashing the bytes happens here too, so the GUI thread only runs the repeat gate.
      ClipboardSnapshot snapshot = makeImageSnapshot(*data, bundleId, appName);
      QMetaObject::invokeMethod(
          self.data(), [self, snapshot] { self->emitImageSnapshot(snapshot); },
          Qt::QueuedConnection);
    });
    return;
  }

  if (auto text = parseTextSnapshot(contents, source)) emitIfAllowed(*text);
}

void ClipboardMonitor::emitIfAllowed(const ClipboardSnapshot& snapshot) {
  // The gate runs first, so a snapshot that passes without a consumer still counts.
  if (shouldEmitSnapshot(snapshot) && onSnapshot) onSnapshot(snapshot);
}

void ClipboardMonitor::emitImageSnapshot(const ClipboardSnapshot& snapshot) {
  emitIfAllowed(snapshot);
}

bool ClipboardMonitor::shouldEmitSnapshot(const ClipboardSnapshot& snapshot) {
  const QString key = snapshotDeduplicationKey(snapshot);
  const QDateTime now = clock_.now();
  if (lastEmittedSnapshotKey_ == key &&
      lastEmittedAt_.msecsTo(now) <= qint64(kRepeatWindow.count())) {
    return false; // a negative interval (the clock went back) counts as a repeat too
  }
  lastEmittedSnapshotKey_ = key;
  lastEmittedAt_ = now;
  return true;
}

} // namespace olvu
