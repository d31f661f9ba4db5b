/*
 * Remembers the process id of the last application in front other than this one, and uses it to
 * tell where a copy came from and where a paste should go. `start()` takes the id from the
 * workspace, then activation signals keep it current and are announced. Only the id is kept, so
 * each answer looks the application up among those running.
 */
#include "features/applications/frontmost_application_tracker.h"

#include "foundation/clock.h"

#include <QTimer>

namespace olvu {
namespace {

std::optional<RunningApplication> runningApplicationWithProcessID(const Workspace& workspace,
                                                                  qint64 pid) {
  for (const RunningApplication& application : workspace.runningApplications()) {
    if (application.processId == pid) return application;
  }
  return std::nullopt;
}

} // namespace

FrontmostApplicationTracker::FrontmostApplicationTracker(Workspace& workspace, QString ownBundleId,
                                                         Clock& clock, Announce announce)
    : workspace_(workspace), ownBundleId_(std::move(ownBundleId)), clock_(clock),
      announce_(std::move(announce)) {}

// The signal reports only later activations, hence the initial read. Disconnecting first keeps a
// repeated start from handling each activation twice.
void FrontmostApplicationTracker::start() {
  refreshLastExternalFrontmostApplication();
  disconnect(workspaceObserver_);
  workspaceObserver_ = connect(&workspace_, &Workspace::applicationActivated, this,
                               [this](const RunningApplication& application) {
                                 // Handled after the current GUI work, like a queued task.
                                 QTimer::singleShot(0, this, [this, application] {
                                   // Works on a captured copy, as the signal's reference may be
                                   // gone by then; destroying the tracker cancels the call.
                                   handleApplicationActivated(application);
                                 });
                               });
}

void FrontmostApplicationTracker::stop() {
  disconnect(workspaceObserver_);
}

void FrontmostApplicationTracker::handleApplicationActivated(
    const RunningApplication& application) {
  if (isThisApplication(application)) return;
  // Without a usable process id the earlier one stays, but the activation is still announced.
  if (application.processId > 0) lastExternalProcessID_ = application.processId;
  if (announce_) announce_(application, clock_.now());
}

bool FrontmostApplicationTracker::isThisApplication(const RunningApplication& application) const {
  return application.bundleId() == ownBundleId_;
}

void FrontmostApplicationTracker::refreshLastExternalFrontmostApplication() {
  const auto front = workspace_.frontmostApplication();
  // Keeps the remembered id when this application is in front.
  if (!front || isThisApplication(*front) || front->processId <= 0) return;
  lastExternalProcessID_ = front->processId;
}

std::optional<RunningApplication>
FrontmostApplicationTracker::resolveClipboardSourceApplication() const {
  const auto front = workspace_.frontmostApplication();
  if (front && !isThisApplication(*front)) return front;
  if (!lastExternalProcessID_) return std::nullopt;
  // Empty once that process has ended.
  auto last = runningApplicationWithProcessID(workspace_, *lastExternalProcessID_);
  if (!last || isThisApplication(*last)) return std::nullopt;
  return last;
}

// Prefers the remembered application, the reverse of the clipboard source. If 4100 is remembered
// and 4200 has come to the front with its activation still queued, a copy is credited to 4200
// while a paste goes to 4100.
std::optional<RunningApplication>
FrontmostApplicationTracker::resolvePasteTargetApplication() const {
  if (lastExternalProcessID_) {
    auto last = runningApplicationWithProcessID(workspace_, *lastExternalProcessID_);
    if (last && !isThisApplication(*last)) return last;
  }
  const auto front = workspace_.frontmostApplication();
  if (front && !isThisApplication(*front)) return front;
  return std::nullopt;
}

} // namespace olvu
