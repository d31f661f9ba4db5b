/*
 * Connects the sync settings, the host's callbacks and the iCloud monitor to one shared published
 * state. Choosing a provider either updates that state directly or hands a store switch to the
 * host, which is bracketed by storeSwitchBegan() and storeSwitchEnded() so that monitoring pauses
 * in between. Clearing the cloud copy runs asynchronously behind a running flag, which also blocks
 * provider changes until the outcome is applied. The host and the settings arrive after
 * construction, so code that uses them checks for their absence.
 */
#include "features/sync/sync_feature.h"

#include "foundation/app_localization.h"
#include "lifecycle/app_context.h"
#include "lifecycle/settings_mirrors.h"
#include "platform/cloud_mirror.h"
#include "store/store_bootstrap.h"
#include "store/store_environment.h"

#include <QPointer>

namespace olvu {

SyncFeature::SyncFeature(Clock& clock, CloudMirror* mirror,
                         std::function<void(SyncProvider)> recordDesiredProvider)
    : mirror_(mirror), recordDesired_(std::move(recordDesiredProvider)) {
  // Read from AppLocalization directly because no host is set yet, and localized() would return
  // the key itself.
  state_.statusText.set(AppLocalization::currentString(QStringLiteral("当前仅保存在本机")));
  ICloudSyncMonitor::Hooks hooks;
  // The hooks look up settings_ and host_ when called, not now, so they pick up what created() and
  // setHost() supply later. Until the settings are there, the open provider stands in for the
  // selected one.
  hooks.selectedProvider = [this] {
    return settings_ ? settings_->syncProvider() : state_.activeProvider();
  };
  hooks.localized = [this](const QString& key) { return localized(key); };
  hooks.formatted = [this](const QString& key, const QString& argument) {
    return host_.formatted ? host_.formatted(key, argument) : key;
  };
  hooks.refreshAfterImport = [this] {
    if (host_.refreshAfterImport) host_.refreshAfterImport();
  };
  monitor_ = std::make_unique<ICloudSyncMonitor>(state_, clock, mirror, std::move(hooks));
}

SyncFeature::~SyncFeature() = default;

void SyncFeature::setHost(Host host) {
  host_ = std::move(host);
}

void SyncFeature::created(AppContext& context) {
  settings_ = &context.settings();
  monitor_->configureICloudSyncMonitor();
}

QString SyncFeature::localized(const QString& key) const {
  return host_.localized ? host_.localized(key) : key;
}

void SyncFeature::recordDesiredProvider(SyncProvider provider) {
  desiredProvider_ = provider;
  if (recordDesired_) recordDesired_(provider);
}

// Sets the desired provider without calling the record callback, unlike recordDesiredProvider().
void SyncFeature::setOpenedProviders(SyncProvider active, std::optional<SyncProvider> desired) {
  desiredProvider_ = desired;
  state_.activeProvider.set(active);
}

void SyncFeature::refreshSyncPresentation() {
  monitor_->refreshSyncPresentation();
}

void SyncFeature::refreshICloudAccountStatus() {
  monitor_->refreshICloudAccountStatus();
}

void SyncFeature::setStatus(bool isError, const QString& text, const QString& detail) {
  state_.statusIsError.set(isError);
  state_.statusText.set(text);
  state_.detailText.set(detail);
}

void SyncFeature::setCleanupStatus(const std::optional<QString>& message, bool isError,
                                   bool autoDismisses) {
  state_.cloudRemoteCleanupStatusMessage.set(message);
  state_.cloudRemoteCleanupStatusIsError.set(isError);
  state_.cloudRemoteCleanupStatusAutoDismisses.set(autoDismisses);
}

void SyncFeature::reportFailure(const QString& statusText, const QString& detail) {
  setStatus(true, statusText, detail);
}

void SyncFeature::clearICloudRemoteData() {
  // Only the copy of a provider that is not open may be cleared; with iCloud active the request
  // ends as an error status.
  if (state_.activeProvider() == SyncProvider::ICloud) {
    setStatus(true, localized(QStringLiteral("当前正在使用 iCloud")),
              localized(QStringLiteral("同步方案要求禁止清除当前正在使用的云端 provider。")));
    return;
  }
  if (state_.cloudRemoteCleanupIsRunning()) return;
  // Set before the work starts and reset only in the queued outcome, so each way out from here has
  // to go through done.
  state_.cloudRemoteCleanupIsRunning.set(true);
  setCleanupStatus(localized(QStringLiteral("正在清除 iCloud 云端副本...")), false, false);
  QPointer self(this);
  auto done = [self](Expected<void> result) {
    // The mirror may answer on another thread: the outcome is applied on the GUI thread.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, result] {
          if (!self) return;
          if (result) {
            const QString detail =
                self->localized(QStringLiteral("已清空 iCloud 云端数据，本地数据库不受影响。iCloud "
                                               "存储用量可能需要一段时间才会在系统设置中更新。"));
            self->setStatus(false, self->localized(QStringLiteral("iCloud 云端副本已清除")),
                            detail);
            // Success is marked to dismiss itself; the failure message below is not.
            self->setCleanupStatus(detail, false, true);
          } else {
            self->setStatus(true, self->localized(QStringLiteral("清除 iCloud 失败")),
                            result.error().description);
            self->setCleanupStatus(result.error().description, true, false);
          }
          // Reset last, so whoever reacts to the end of the run already finds the final texts.
          self->state_.cloudRemoteCleanupIsRunning.set(false);
        },
        Qt::QueuedConnection);
  };
  StoreEnvironment environment;
  environment.mirror = mirror_;
  if (!environment.mirror) {
    // Takes the same queued path as a real answer, so the running flag is still set when this
    // method returns.
    done(makeError(QString::fromLatin1(CloudMirror::kErrorDomain), CloudMirror::kNotAuthenticated,
                   QStringLiteral("No cloud mirror")));
    return;
  }
  StoreBootstrap::clearICloudData(environment, std::move(done));
}

void SyncFeature::setSyncProvider(SyncProvider provider) {
  if (state_.cloudRemoteCleanupIsRunning()) {
    const QString detail = localized(QStringLiteral("正在清理云端数据，完成前不能切换同步方式。"));
    setStatus(true, localized(QStringLiteral("无法切换同步方式")), detail);
    setCleanupStatus(detail, false, false);
    return;
  }
  // Compared with the selected provider, not the open one; the two can differ.
  if (!settings_ || provider == settings_->syncProvider()) return;
  const SyncProvider previous = state_.activeProvider();
  const bool live = requiresRelaunch(provider, previous);
  // A live switch writes the row itself, off this thread.
  if (!live && host_.storeChoice) host_.storeChoice(provider);
  // The selection and the desired provider change before the switch is attempted. If it does not
  // happen, storeSwitchEnded() puts both back to the provider that is open.
  settings_->syncProvider.set(provider);
  recordDesiredProvider(provider);
  if (live) {
    if (host_.switchStore) host_.switchStore(provider, previous);
    return;
  }
  // The open store already has this provider.
  state_.activeProvider.set(provider);
  state_.requiresRelaunch.set(false);
  refreshSyncPresentation();
}

void SyncFeature::storeSwitchBegan() {
  state_.isSwitchingSyncProvider.set(true);
  setStatus(false, localized(QStringLiteral("正在切换存储方式…")), QString());
  // Ends event handling for the store being left and drops its held-back failure, which could
  // otherwise appear over the switching text.
  monitor_->stopMonitoring();
}

void SyncFeature::storeSwitchEnded(SyncProvider active, bool switched) {
  state_.activeProvider.set(active);
  if (settings_) settings_->syncProvider.set(active);
  // After a switch the old activity is reset to Idle, so a "synced" from the previous store does
  // not carry over. Without one, the provider still open is recorded again, replacing the choice
  // that setSyncProvider() had recorded.
  if (switched) {
    desiredProvider_ = active;
    state_.iCloudSyncActivity.set(ICloudSyncActivity());
  } else {
    recordDesiredProvider(active);
  }
  state_.requiresRelaunch.set(false);
  // Listening resumes after either outcome, since storeSwitchBegan() stopped it.
  monitor_->configureICloudSyncMonitor();
}

void SyncFeature::reportStoreSwitch(const std::optional<QString>& error,
                                    const std::optional<QString>& fallbackMessage, bool fellBack) {
  // An error takes precedence over a fallback. A fallback message without fellBack counts as
  // normal: the regular status is shown, and the account check may add to it later.
  if (error) {
    setStatus(true, localized(QStringLiteral("切换存储方式失败")), *error);
  } else if (fallbackMessage && fellBack) {
    setStatus(true, localized(QStringLiteral("iCloud 同步未启用")), *fallbackMessage);
  } else {
    refreshSyncPresentation();
    refreshICloudAccountStatus();
  }
}

} // namespace olvu
