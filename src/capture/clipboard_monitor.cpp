#include "capture/clipboard_monitor.h"

#include "foundation/app_paths.h"
#include "foundation/json_date.h"
#include "foundation/quit_signal.h"

#include <utility>

namespace olvu {

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, Workspace& workspace, Clock& clock,
                                   QObject* parent)
    : QObject(parent), pasteboard_(pasteboard), workspace_(workspace), clock_(clock),
      lastChangeCount_(pasteboard.state().changeCount), lastEmittedAt_(JsonDate::distantPast()) {
  // Each change as it comes: a poll alone would see only the newest of the changes of a tick.
  connect(&pasteboard_, &Pasteboard::changed, this, [this](const PasteboardState& state) {
    backendReports_ = true;
    handleChange(state);
  });
}

ClipboardMonitor::~ClipboardMonitor() {
  // Builds not started yet would be delivered nowhere; the one running is waited for, as it
  // uses the pasteboard, except at a quit: an encoding stops at once, and whatever still runs
  // after what is left of the quit's one wait is abandoned with the process (the copy is lost as it
  // would be by a kill).
  closing_->store(true);
  if (QuitSignal::raised())
    builds_.stopWithin(QuitSignal::remainingWait());
  else
    builds_.waitForIdle();
}

void ClipboardMonitor::start() {
  // Already watching: every change since it started is still to be taken. Starting afresh
  // would move past changes reported but not delivered yet (their reports wait in the event
  // queue while the GUI thread is busy, as it is during the first launch) and lose them.
  if (isRunning()) return;
  timer_.reset();
  // The first start counts from when the monitor was made (the app's start-up can take
  // seconds, and a new user's first copy comes then); a start after a stop counts from now.
  if (!std::exchange(countsFromConstruction_, false))
    lastChangeCount_ = pasteboard_.state().changeCount;
  timer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { pollPasteboard(); });
  timer_->start(kPollInterval);
}

void ClipboardMonitor::stop() {
  countsFromConstruction_ = false;
  timer_.reset();
}

void ClipboardMonitor::waitForBackgroundWork() {
  builds_.waitForIdle();
}

void ClipboardMonitor::pollPasteboard() {
  // The cheap count first; the contents only when it moved. The contents may trail a change
  // for a moment while the backend reads them: such a tick waits for the next one.
  const int count = pasteboard_.changeCount();
  if (count == lastChangeCount_) return;
  // A backend that reports its changes may have reports on their way to this thread still
  // (queued behind busy work): taking the newest contents now would move past them and drop
  // every copy queued before it. The poll then takes over only a count that stayed
  // unreported for a whole interval.
  if (backendReports_ && count != unreportedCountSeenByPoll_) {
    unreportedCountSeenByPoll_ = count;
    return;
  }
  handleChange(pasteboard_.state());
}

std::optional<RunningApplication>
ClipboardMonitor::sourceOf(const PasteboardContents& contents) const {
  // The application the user copies in is the one in front (or, while Olvu is, the last
  // other one), whatever client ends up owning the selection: a command-line tool run in a
  // terminal owns it, but the copy is the terminal's, and the recording blacklist judges that.
  if (sourceApplicationProvider) {
    if (auto provided = sourceApplicationProvider()) return provided;
  }
  const auto isOlvu = [](const RunningApplication& application) {
    return application.bundleId() == QLatin1String(AppPaths::kBundleIdentifier);
  };
  // Olvu in front with no other application to name (none seen since it started, or the last
  // one quit): the copy is nobody's. Olvu itself is never a copy's source.
  const std::optional<RunningApplication> front = workspace_.frontmostApplication();
  if (front && isOlvu(*front)) return std::nullopt;
  // No other application's window in front: the owner is all that names the copy.
  if (const auto& owner = contents.owner) {
    // The workspace names a process's application as the rest of Olvu does (recent
    // applications, the recording blacklist); the owner's own window may say less.
    if (owner->processId > 0) {
      for (const RunningApplication& running : workspace_.runningApplications()) {
        if (running.processId == owner->processId)
          return isOlvu(running) ? front : std::optional(running);
      }
    }
    if (!owner->bundleId().isEmpty() && !isOlvu(*owner)) return owner;
  }
  return front;
}

void ClipboardMonitor::handleChange(const PasteboardState& state) {
  if (!isRunning()) return;
  const int changeCount = state.changeCount;
  if (changeCount <= lastChangeCount_) return;
  lastChangeCount_ = changeCount;

  const bool own = ignoredChangeCounts_.contains(changeCount);
  ignoredChangeCounts_.removeIf([changeCount](int count) { return count <= changeCount; });
  if (own) return;

  const PasteboardContents& contents = state.contents;
  if (contents.markedSecret) return;
  if (!recordOtherDeviceCopies &&
      contents.types.contains(QLatin1String(PasteboardType::RemoteClipboardMarker))) {
    return;
  }

  // Looked up now, on the GUI thread: the provider and the workspace live here.
  const std::optional<RunningApplication> source = sourceOf(contents);

  // Everything else (the text hash over the whole string, the image read and encoding) runs
  // on the one build thread, so the poll costs the same for 1 KB as for 50 MB, and changes
  // come out in the order they were copied. The contents are implicitly shared, not copied.
  // A build is delivered even when a newer change came meanwhile (what was copied was
  // copied), except an image read, which gives up when the change count moves.
  Pasteboard* pasteboard = &pasteboard_;
  const bool compress = enableImageCompression;
  // The destructor waits for a running build, as it uses the pasteboard; the result is
  // dropped if the monitor is gone before the event loop delivers it.
  builds_.submit(
      [closing = closing_, pasteboard, changeCount, contents, source,
       compress]() -> std::optional<ClipboardSnapshot> {
        if (closing->load()) return std::nullopt;
        return buildSnapshot(*pasteboard, changeCount, contents, source, compress, closing.get());
      },
      this,
      [this](const std::optional<ClipboardSnapshot>& snapshot) {
        if (snapshot) emitIfAllowed(*snapshot);
      });
}

void ClipboardMonitor::emitIfAllowed(const ClipboardSnapshot& snapshot) {
  // GUI thread, when the build comes back: the repeat window counts from this moment. The
  // gate runs first, so a snapshot that passes without a consumer still counts.
  if (shouldEmitSnapshot(snapshot) && onSnapshot) onSnapshot(snapshot);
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
