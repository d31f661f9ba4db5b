/*
 * Turns cloud mirror events and account answers into the published sync status. An event updates
 * the stored activity, and the presentation methods derive the status text, detail and error flag
 * from that activity and the active provider. Failures take a detour through a single-shot timer,
 * so a later event can cancel them before they show. Events and account answers are queued to this
 * object's thread before they touch the state.
 */
#include "features/sync/icloud_sync_monitor.h"

#include "foundation/clock.h"
#include "foundation/preferences.h"
#include "platform/cloud_mirror.h"

namespace olvu {
namespace {

using Kind = ICloudSyncActivity::Kind;

constexpr int kImport = 1;
constexpr int kExport = 2;

} // namespace

ICloudSyncMonitor::ICloudSyncMonitor(SyncState& state, Clock& clock, CloudMirror* mirror,
                                     Hooks hooks, QObject* parent)
    : QObject(parent), state_(state), clock_(clock), mirror_(mirror), hooks_(std::move(hooks)) {}

ICloudSyncMonitor::~ICloudSyncMonitor() {
  stopMonitoring();
}

void ICloudSyncMonitor::configureICloudSyncMonitor() {
  // A live connection makes a repeated call do nothing, so events are not handled twice.
  if (eventConnection_ || !mirror_) return;
  // Events come on whatever thread the mirror reports them; they are applied here, as
  // values, on a later turn of this object's thread.
  eventConnection_ = connect(
      mirror_, &CloudMirror::eventChanged, this,
      [this](const CloudMirrorEvent& event) {
        handleICloudSyncEvent(event.type, event.inProgress, event.succeeded, event.errorMessage);
      },
      Qt::QueuedConnection);
}

void ICloudSyncMonitor::stopMonitoring() {
  disconnect(eventConnection_);
  // Clearing the handle makes isMonitoring() false and lets configureICloudSyncMonitor() connect
  // again.
  eventConnection_ = {};
  cancelPendingFailure();
}

bool ICloudSyncMonitor::hasPendingFailure() const {
  return pendingFailure_ && pendingFailure_->isActive();
}

void ICloudSyncMonitor::cancelPendingFailure() {
  pendingFailure_.reset();
}

void ICloudSyncMonitor::handleICloudSyncEvent(int type, bool inProgress, bool succeeded,
                                              const std::optional<QString>& errorMessage) {
  if (state_.activeProvider() != SyncProvider::ICloud) return;
  // An event that has ended without success is a failure whatever its type. It leaves the current
  // activity in place until the hold-back runs out.
  if (!inProgress && !succeeded) {
    scheduleICloudSyncFailurePresentation(errorMessage.value_or(QString()));
    return;
  }
  // Reached by a start or a success of any type, so even an event that is no transfer drops a
  // held-back failure.
  cancelPendingFailure();
  ICloudSyncActivity activity = state_.iCloudSyncActivity();
  const bool transfer = type == kImport || type == kExport;
  // Type 2 in progress gives Uploading and type 1 in progress gives Downloading; either one
  // finished gives Synced. Other types keep the current activity.
  if (inProgress && transfer) {
    activity = ICloudSyncActivity::of(type == kExport ? Kind::Uploading : Kind::Downloading);
  } else if (!inProgress && succeeded && transfer) {
    activity = ICloudSyncActivity::of(Kind::Synced);
  }
  if (activity != state_.iCloudSyncActivity()) {
    state_.iCloudSyncActivity.set(activity);
    refreshSyncPresentation();
  }
  // Kept outside the change test above: a second import that finishes while the activity is
  // already Synced must still refresh the lists.
  if (type == kImport && !inProgress && succeeded && hooks_.refreshAfterImport) {
    hooks_.refreshAfterImport();
  }
}

void ICloudSyncMonitor::scheduleICloudSyncFailurePresentation(const QString& reason) {
  // Replacing the timer restarts the wait: failures at 0 s and 4 s lead to one presentation at 10
  // s, with the later reason.
  pendingFailure_ = clock_.createTimer(Timer::Mode::SingleShot, [this, reason] {
    // Applied outside the timer's own callback, which it releases.
    QMetaObject::invokeMethod(
        this, [this, reason] { showPendingFailure(reason); }, Qt::QueuedConnection);
  });
  pendingFailure_->start(kFailureHoldBack);
}

void ICloudSyncMonitor::showPendingFailure(const QString& reason) {
  // Dropped when cancelled meanwhile, when the local store is open, or during a switch.
  if (!pendingFailure_ || pendingFailure_->isActive()) return;
  if (state_.activeProvider() != SyncProvider::ICloud || state_.isSwitchingSyncProvider()) return;
  pendingFailure_.reset();
  const ICloudSyncActivity failed = ICloudSyncActivity::failed(reason);
  if (state_.iCloudSyncActivity() == failed) return;
  state_.iCloudSyncActivity.set(failed);
  refreshSyncPresentation();
}

void ICloudSyncMonitor::refreshSyncPresentation() {
  // Cleared first, so an earlier error does not stay; the Failed case sets it again.
  state_.statusIsError.set(false);
  if (state_.activeProvider() == SyncProvider::ICloud) {
    applyICloudActivityPresentation();
    return;
  }
  state_.statusText.set(hooks_.localized(QStringLiteral("当前仅保存在本机")));
  state_.detailText.set(QString());
}

void ICloudSyncMonitor::applyICloudActivityPresentation() {
  const ICloudSyncActivity activity = state_.iCloudSyncActivity();
  if (activity.kind == Kind::Failed) {
    state_.statusText.set(hooks_.localized(QStringLiteral("iCloud 同步出错")));
    state_.detailText.set(activity.failure.isEmpty()
                              ? hooks_.localized(QStringLiteral("同步出错"))
                              : hooks_.formatted(QStringLiteral("同步出错：%@"), activity.failure));
    state_.statusIsError.set(true);
    return;
  }
  state_.statusText.set(hooks_.localized(QStringLiteral("iCloud 同步已启用")));
  switch (activity.kind) {
  case Kind::Uploading:
    state_.detailText.set(hooks_.localized(QStringLiteral("正在上传到 iCloud…")));
    break;
  case Kind::Downloading:
    state_.detailText.set(hooks_.localized(QStringLiteral("正在从 iCloud 下载…")));
    break;
  case Kind::Synced:
    state_.detailText.set(hooks_.localized(QStringLiteral("已同步")));
    break;
  // Idle ends here with an empty detail; Failed has already returned above.
  default:
    state_.detailText.set(QString());
  }
}

void ICloudSyncMonitor::refreshICloudAccountStatus() {
  // The account is queried when iCloud is either selected or open, but the answer adds account
  // errors only if iCloud is the active provider by then.
  const bool cloudSelected =
      hooks_.selectedProvider && hooks_.selectedProvider() == SyncProvider::ICloud;
  if ((!cloudSelected && state_.activeProvider() != SyncProvider::ICloud) || !mirror_) {
    refreshSyncPresentation();
    return;
  }
  QPointer self(this);
  mirror_->requestAccountStatus([self](CloudAccountStatus status, std::optional<Error> error) {
    // The answer may come on another thread: it is applied on this object's.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, status, error] {
          // Tested again because the object can be destroyed while the call waits in the queue.
          if (!self) return;
          // Must come before the account errors: it resets the flag and both texts, and would wipe
          // them if it ran later.
          self->refreshSyncPresentation();
          if (self->state_.activeProvider() != SyncProvider::ICloud) return;
          if (error) {
            self->state_.statusIsError.set(true);
            self->state_.detailText.set(self->hooks_.formatted(
                QStringLiteral("iCloud 账户状态检查失败：%@"), error->description));
          }
          if (status == CloudAccountStatus::Available) return;
          // Any status other than Available, Restricted and NoAccount gets the last text, that the
          // state cannot be determined for now.
          const char* detail = status == CloudAccountStatus::Restricted ? "iCloud 账户受限"
                               : status == CloudAccountStatus::NoAccount
                                   ? "未登录 iCloud 账户"
                                   : "暂时无法确定 iCloud 状态";
          self->state_.statusIsError.set(true);
          self->state_.statusText.set(self->hooks_.localized(QStringLiteral("iCloud 同步出错")));
          self->state_.detailText.set(self->hooks_.localized(QString::fromUtf8(detail)));
        },
        Qt::QueuedConnection);
  });
}

std::optional<SyncProvider> desiredSyncProviderOverride(const Preferences& defaults) {
  const auto text = defaults.string(QStringLiteral("olvu.sync.desiredProvider"));
  if (text == QStringLiteral("local")) return SyncProvider::Local;
  if (text == QStringLiteral("icloud")) return SyncProvider::ICloud;
  return std::nullopt;
}

} // namespace olvu
