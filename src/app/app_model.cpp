#include "app/app_model.h"

#include "app/launch_at_login_controller.h"

#include "analysis/quick_paste_syntax_highlighter.h"
#include "app/app_hot_keys.h"
#include "app/area_features.h"
#include "app/backup_feature_installer.h"
#include "app/launch_at_login_controller.h"
#include "app/lock_feature_installer.h"
#include "app/model_hot_key_targets.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/stack_feature_installer.h"
#include "app/sync_feature_installer.h"
#include "diagnostics/windows/disk_space_alert_window.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/app_settings_ranges.h"
#include "platform/linux/freedesktop_file_manager.h"
#include "platform/system_log.h"
#include "platform/system_wake.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_automation_windows.h"
#include "quickpaste/commands/paste_service.h"
#include "settings/settings_access.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace olvu {

namespace {
const QString kRowModeKey = QStringLiteral("olvu.quickPastePanelRowMode");
const QString kPasteDestinationModeKey = QStringLiteral("olvu.pasteDestinationMode");
constexpr std::chrono::milliseconds kRetryDelay{1000};

// The space that runs out is that of the volume holding the stores, which need not be the
// home folder's: the folder of the clipboard store (all stores share it). Without a store
// on disk, the home folder's.
DiskSpaceMonitor::CapacityProvider storesVolumeCapacity(const persistence::ModelContainer* store) {
  QString path;
  for (const auto& configuration :
       store ? store->configurations() : std::vector<persistence::ModelConfiguration>()) {
    if (path.isEmpty() || configuration.name == QLatin1String("clipboard"))
      path = configuration.path;
  }
  if (path.isEmpty()) return DiskSpaceMonitor::systemAvailableCapacity;
  return [folder = QFileInfo(path).absolutePath()] {
    return DiskSpaceMonitor::availableCapacity(folder);
  };
}

} // namespace

AppModelEnvironment defaultAppModelEnvironment(Workspace& workspace, Screens& screens,
                                               ClipboardMonitorPort& monitor,
                                               OlvuFeatures& features) {
  AppModelEnvironment env;
  env.clock = &Clock::system();
  env.defaults = &Preferences::standard();
  env.workspace = &workspace;
  env.screens = &screens;
  env.clipboardMonitor = &monitor;
  env.features = &features;
  env.ownBundleId = QString::fromLatin1(AppPaths::kBundleIdentifier);
  env.pointerLocation = [&screens]() -> std::optional<QPointF> {
    return ScreenSpace::fromQt(QPointF(QCursor::pos()), screens.primaryQtGeometry());
  };
  env.installsWelcomeItems = true;
  return env;
}

AppModel::AppModel(AppModelEnvironment environment,
                   std::shared_ptr<persistence::ModelContainer> container,
                   SyncProvider activeSyncProvider, std::optional<SyncProvider> desiredSyncProvider,
                   QObject* parent)
    : QObject(parent), env_(std::move(environment)), recordingPause_(*env_.clock) {
#define OLVU_AFTER_SET_MIRROR(name, Type, initial, copy)                                           \
  name.setAfterSet([this] { afterSet(AppModelField::name); });
#define OLVU_AFTER_SET(name, Type, initial)                                                        \
  name.setAfterSet([this] { afterSet(AppModelField::name); });
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_AFTER_SET_MIRROR)
  OLVU_APP_MODEL_PUBLISHED_FIELDS(OLVU_AFTER_SET)
#undef OLVU_AFTER_SET_MIRROR
#undef OLVU_AFTER_SET

  // Values kept in user defaults and the localised initial texts.
  Preferences& defaults = *env_.defaults;
  quickPastePanelRowMode.set(quickPastePanelRowModeFromStored(defaults.integer(kRowModeKey)));
  pasteDestinationMode.set(
      pasteDestinationModeFromStored(defaults.string(kPasteDestinationModeKey)));
  interfaceLanguagePreference.set(AppLocalization::storedInterfaceLanguage(defaults));
  screenshotTranslationTargetLanguage.set(
      AppLocalization::loadScreenshotTranslationTargetLanguage(defaults));
  launchAtLoginStatusText.set(AppLocalization::currentString(QStringLiteral("未启用")));
  quickPaste_.fileNotFoundErrorMessage.set(
      AppLocalization::currentString(QStringLiteral("文件不存在，无法粘贴")));

  // The environment's features, then the model's own areas.
  if (env_.features) features_ = FeatureRegistry(env_.features->all());
  areas_ = std::make_unique<AreaFeatures>(env_);
  for (Feature* area : areas_->all())
    features_.add(*area);

  // The model's own services, then the features' (before the store: they must not need it).
  diskSpaceGuard_ = std::make_unique<DiskSpaceGuard>(
      defaults, env_.diskCapacity ? env_.diskCapacity : storesVolumeCapacity(container.get()),
      *env_.clock);
  showDiskSpaceAlertsInPanel(*diskSpaceGuard_);
  if (env_.pasteboard && env_.keySynthesizer && env_.workspace) {
    pasteService_ = std::make_unique<PasteService>(PasteService::Environment{
        env_.pasteboard, env_.workspace, env_.keySynthesizer, env_.clock, env_.ownBundleId,
        AppPaths::caches(),
        // A PNG copy already written is read, not made again: a big HEIC decoded anew could
        // outlast the requester's wait.
        [this](const ClipboardItem& item) {
          return quickPastePanel().materializedImageFiles().writtenPath(item.id);
        }});
    // The service lives and dies with the model.
    pasteService_->onDidWriteOwnPasteboardContent = [this](int changeCount) {
      noteOwnPasteboardWrite(changeCount);
    };
  }
  configurePasteAutomationGate();
  connect(diskSpaceGuard_.get(), &DiskSpaceGuard::clipboardStoragePausedForLowDiskSpaceChanged,
          this, [this](bool paused) { setClipboardStoragePausedForLowDiskSpace(paused); });
  quickLookPreviewMaterializer_ = std::make_unique<QuickLookPreviewMaterializer>(
      env_.quickLookPreviewDirectory.isEmpty()
          ? QuickLookPreviewMaterializer::defaultCacheDirectory()
          : env_.quickLookPreviewDirectory,
      *env_.clock);
  systemQuickLookController_ =
      std::make_unique<SystemQuickLookController>(env_.quickLookPanel, *env_.clock);
  if (!env_.fileManager) ownFileManager_ = std::make_unique<FreedesktopFileManager>();
  // The highlighter is not thread-safe: the service calls it on its one highlighting worker
  // only, and this is the only instance.
  contentAnalysis_ = std::make_unique<ContentAnalysisService>(
      [highlighter = std::make_shared<QuickPasteSyntaxHighlighter>()](const QString& text,
                                                                      const QString& languageKey) {
        return highlighter->highlightedCode(text, languageKey).value_or(HighlightedCode{});
      });
  observeCalculatorAppearance();
  quickPastePanel_ =
      std::make_unique<QuickPastePanelAssembly>(*this, env_.features ? &quickPasteData() : nullptr,
                                                env_.panelWindowSystem, env_.globalPointerMonitor);
  if (!env_.hotKeyTargets) ownHotKeyTargets_ = std::make_unique<AppModelHotKeyTargets>(*this);
  hotKeys_ = std::make_unique<AppHotKeys>(
      *this, env_.globalHotKeys, env_.hotKeyTargets ? *env_.hotKeyTargets : *ownHotKeyTargets_);
  launchAtLoginController_ =
      std::make_unique<LaunchAtLoginController>(*this, env_.loginItemService);
  installLockFeature(*this, areas_->lock);
  installStackFeature(*this, areas_->stack);
  installClipboardBackupFeature(*this, areas_->backup);
  installSyncFeature(*this, areas_->sync);
  launchAtLoginController_->panelAllowsPrompt = [this] {
    return quickPastePanel_->panelAllowsLaunchAtLoginPrompt();
  };
  forEachFeature([this](Feature& feature) { feature.created(*this); });

  // The store and the providers.
  container_ = std::move(container);
  if (container_) {
    if (auto context = container_->mainContext()) context_ = *context;
    // A write that went through while storing is paused may mean space came back.
    connect(container_.get(), &persistence::ModelContainer::didSave, diskSpaceGuard_.get(),
            [guard = diskSpaceGuard_.get()] { guard->monitor().noteSuccessfulWrite(); });
  }
  areas_->sync.setOpenedProviders(activeSyncProvider, desiredSyncProvider);
  syncProvider.set(desiredSyncProvider.value_or(activeSyncProvider));
  forEachFeature([this](Feature& feature) { feature.storeAttached(*this); });

  // The default settings row goes in only after the features saw the untouched store.
  ensureDefaultSettings();
  configureMonitor();
  configureFrontmostTracking();
  configureModelRefreshObservers();
  connect(&recordingPause_, &ClipboardRecordingPause::stateChanged, this, [this] {
    clipboardRecordingPauseState.set(recordingPause_.state());
    refreshClipboardMonitorRunningState();
  });
  // Watching starts before the features' own start-up work (a first launch installs the
  // welcome items, which takes a while): a copy made meanwhile is taken once the event loop
  // runs, not passed over by a start that would count from after it.
  refreshClipboardMonitorRunningState();
  const AppSettings row = context_ ? fetchSettings().object : AppSettings();
  forEachFeature([this, &row](Feature& feature) { feature.configured(*this, row); });
  // Timers stand still during a suspend: a timed pause whose end passed meanwhile ends on
  // resume, not only when Olvu is next activated.
  if (env_.wakeNotifier) {
    connect(env_.wakeNotifier, &SystemWakeNotifier::didWake, this,
            [this] { recordingPause_.recheckDeadline(); });
  }

  // The start-up task runs after the caller's current work.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self) self->runStartupTask();
  });
}

QuickPasteLock& AppModel::quickPasteLock() const {
  return areas_->lock.quickPasteLock();
}

AppModel::~AppModel() {
  disconnect(workspaceObserver_);
  disconnect(modelContextObserver_);
  disconnect(applicationActivationObserver_);
  warmupRun_.invalidate();
  forEachFeature([this](Feature& feature) { feature.shuttingDown(*this); });
}

// ---- settings row ----

persistence::Stored<AppSettings> AppModel::fetchSettings() {
  return SettingsAccess::fetchSettings(*context_);
}

bool AppModel::saveContext() {
  return context_ && SettingsAccess::saveContext(*context_);
}

void AppModel::ensureDefaultSettings() {
  if (context_) SettingsAccess::ensureDefaultSettings(*context_);
}

// ---- start-up task and warm-up ----

void AppModel::runStartupTask() {
  loadSettingsState();
  areas_->sync.refreshSyncPresentation();
  hotKeys_->applyHotKeyRegistration();
  forEachFeature([this](Feature& feature) { feature.started(*this); });
  scheduleDeferredStartupWarmup(std::chrono::seconds(2));
  Q_EMIT startupTaskFinished();
}

void AppModel::scheduleDeferredStartupWarmup(std::chrono::milliseconds delay) {
  const quint64 generation = warmupRun_.next();
  warmupTimer_ = env_.clock->createTimer(Timer::Mode::SingleShot, [this, generation] {
    // Run outside the timer's own callback: a retry replaces the timer.
    QTimer::singleShot(0, this, [this, generation] {
      if (warmupRun_.isCurrent(generation)) runWarmupSteps(0);
    });
  });
  warmupTimer_->start(delay);
}

void AppModel::cancelStartupWarmup() {
  warmupRun_.invalidate();
  warmupTimer_.reset();
}

bool AppModel::isStartupWarmupPending() const {
  return warmupTimer_ && warmupTimer_->isActive();
}

void AppModel::runWarmupSteps(int step) {
  const quint64 generation = warmupRun_.current();
  if (step == 0) {
    // The panels stay responsive: the warm-up waits while one is in use.
    if (quickPaste_.inUse()) {
      scheduleDeferredStartupWarmup(kRetryDelay);
      return;
    }
    warmupTimer_.reset();
  }
  const QList<Feature*>& features = features_.all();
  if (step >= features.size()) {
    areas_->sync.refreshICloudAccountStatus();
    if (env_.features) applications().sanitizeUninstalledApps();
    warmupCompleted_ = true;
    return;
  }
  features[step]->warmedUp(*this);
  // Yield to other GUI-thread work between features; a newer schedule cancels this run.
  QTimer::singleShot(0, this, [this, step, generation] {
    if (warmupRun_.isCurrent(generation)) runWarmupSteps(step + 1);
  });
}

// ---- wiring ----

void AppModel::configureMonitor() {
  ClipboardMonitorPort& monitor = *env_.clipboardMonitor;
  monitor.setEnableImageCompression(enableImageCompression());
  monitor.setRecordOtherDeviceCopies(recordOtherDeviceCopies());
  QPointer self(this);
  monitor.setSourceApplicationProvider([self]() -> std::optional<RunningApplication> {
    return self ? self->resolveClipboardSourceApplication() : std::nullopt;
  });
  monitor.setOnSnapshot([self](const ClipboardSnapshot& snapshot) {
    if (self) self->onSnapshot(snapshot);
  });
}

void AppModel::onSnapshot(const ClipboardSnapshot& snapshot) {
  // A copy made while recording or storage is paused is dropped without trace.
  if (!clipboardRecordingPauseState().isActive() || isClipboardStoragePausedForLowDiskSpace())
    return;
  // While the store is switched the copy waits, and is stored in the new store afterwards.
  if (areas_->sync.state().isSwitchingSyncProvider()) {
    snapshotsDuringSwitch_.append(snapshot);
    return;
  }
  if (!env_.features) return;
  // A large capture is stored later (written off the GUI thread): the handler runs then.
  QPointer self(this);
  history().consume(snapshot,
                    [self, filePath = snapshot.filePath](const StoredClipboardItem& item) {
                      if (self) self->captureStored(item, filePath);
                    });
}

void AppModel::captureStored(const StoredClipboardItem& item,
                             const std::optional<QString>& copiedFilePath) {
  // Only a copy that was stored gets a preview copy of its file (never a blacklisted or
  // skipped one); the copy is made in the background.
  if (item->contentType() == ClipboardContentType::File && copiedFilePath)
    quickLookPreviewMaterializer_->primeFilePreviewCacheIfPossible(*copiedFilePath,
                                                                   item->contentHash);
  forEachFeature([this, &item](Feature& feature) { feature.captureStored(*this, item); });
}

void AppModel::noteOwnPasteboardWrite(int changeCount) {
  env_.clipboardMonitor->ignoreChangeCount(changeCount);
}

void AppModel::configureFrontmostTracking() {
  refreshLastExternalFrontmostApplication();
  disconnect(workspaceObserver_);
  workspaceObserver_ = connect(env_.workspace, &Workspace::applicationActivated, this,
                               [this](const RunningApplication& application) {
                                 // Handled after the current GUI work, like a queued task.
                                 QTimer::singleShot(0, this, [this, application] {
                                   handleApplicationActivated(application);
                                 });
                               });
}

void AppModel::handleApplicationActivated(const RunningApplication& application) {
  if (isThisApplication(application)) return;
  if (application.processId > 0) lastExternalFrontmostProcessID_ = application.processId;
  Q_EMIT externalApplicationActivated(application, env_.clock->now());
}

void AppModel::configureModelRefreshObservers() {
  disconnect(modelContextObserver_);
  disconnect(applicationActivationObserver_);
  // Every save of the container counts, the store executor's too (large captures are
  // written there): its notification arrives queued on this thread.
  if (context_ && container_) {
    modelContextObserver_ =
        connect(container_.get(), &persistence::ModelContainer::didSave, this,
                [this] { QTimer::singleShot(0, this, [this] { refreshAfterSave(); }); });
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    applicationActivationObserver_ = connect(
        app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
          if (state != Qt::ApplicationActive) return;
          QTimer::singleShot(0, this, [this] { refreshAfterActivation(); });
        });
  }
}

void AppModel::refreshAfterSave() {
  forEachFeature([this](Feature& feature) { feature.historySaved(*this); });
}

void AppModel::refreshAfterActivation() {
  forEachFeature([this](Feature& feature) { feature.appActivated(*this); });
  recordingPause_.recheckDeadline();
  areas_->sync.refreshICloudAccountStatus();
}

// ---- recording pause ----

void AppModel::pauseClipboardRecording(ClipboardRecordingPausePreset preset) {
  recordingPause_.pause(preset);
}
void AppModel::resumeClipboardRecording() {
  recordingPause_.resume();
}

std::optional<QString>
AppModel::clipboardRecordingRemainingTimeText(const QDateTime& referenceDate) const {
  return recordingPause_.remainingTimeText(referenceDate);
}

void AppModel::refreshClipboardMonitorRunningState() {
  if (areas_->reset.isInProgress() || !clipboardRecordingPauseState().isActive() ||
      isClipboardStoragePausedForLowDiskSpace())
    env_.clipboardMonitor->stop();
  else
    env_.clipboardMonitor->start();
}

void AppModel::startDiskSpaceMonitoring() {
  diskSpaceGuard_->startDiskSpaceMonitoring(env_.wakeNotifier);
}

void AppModel::setClipboardStoragePausedForLowDiskSpace(bool paused) {
  isClipboardStoragePausedForLowDiskSpace.set(paused);
  refreshClipboardMonitorRunningState();
}

// ---- frontmost application and presentation screen ----

bool AppModel::isThisApplication(const RunningApplication& application) const {
  return application.bundleId() == env_.ownBundleId;
}

void AppModel::refreshLastExternalFrontmostApplication() {
  const auto front = env_.workspace->frontmostApplication();
  if (!front || isThisApplication(*front) || front->processId <= 0) return;
  lastExternalFrontmostProcessID_ = front->processId;
}

namespace {
std::optional<RunningApplication> runningApplicationWithProcessID(const Workspace& workspace,
                                                                  qint64 pid) {
  for (const RunningApplication& application : workspace.runningApplications()) {
    if (application.processId == pid) return application;
  }
  return std::nullopt;
}
} // namespace

std::optional<RunningApplication> AppModel::resolveClipboardSourceApplication() const {
  const auto front = env_.workspace->frontmostApplication();
  if (front && !isThisApplication(*front)) return front;
  if (!lastExternalFrontmostProcessID_) return std::nullopt;
  auto last = runningApplicationWithProcessID(*env_.workspace, *lastExternalFrontmostProcessID_);
  if (!last || isThisApplication(*last)) return std::nullopt;
  return last;
}

std::optional<RunningApplication> AppModel::resolvePasteTargetApplication() const {
  if (lastExternalFrontmostProcessID_) {
    auto last = runningApplicationWithProcessID(*env_.workspace, *lastExternalFrontmostProcessID_);
    if (last && !isThisApplication(*last)) return last;
  }
  const auto front = env_.workspace->frontmostApplication();
  if (front && !isThisApplication(*front)) return front;
  return std::nullopt;
}

std::optional<DisplayInfo> AppModel::resolveQuickPastePresentationScreen() const {
  if (!env_.screens) return std::nullopt;
  const QList<DisplayInfo> displays = env_.screens->displays();
  if (const auto pointer = env_.pointerLocation ? env_.pointerLocation() : std::nullopt) {
    for (const DisplayInfo& display : displays) {
      // Mouse-in-rectangle: the left and bottom edges belong to the screen.
      const QRectF& f = display.frame;
      if (pointer->x() >= f.left() && pointer->x() < f.right() && pointer->y() >= f.top() &&
          pointer->y() < f.bottom())
        return display;
    }
  }
  for (const DisplayInfo& display : displays) {
    if (display.isPrimary) return display;
  }
  return std::nullopt;
}

// ---- small state operations ----

QLocale AppModel::interfaceLocale() const {
  return localeFor(interfaceLanguagePreference());
}

// One setting changed by its own control: the mirror shows the value at once, the row is
// saved off the GUI thread, and a failed save puts the stored value back in the mirror (unless
// a later change has set another since) and publishes the failure, as the shared save does (a
// row without the field keeps the value shown before).
template <class T, class Stored>
void AppModel::storeSetting(Published<T>& mirror, std::optional<Stored> AppSettings::*field,
                            T value) {
  const T previous = mirror();
  mirror.set(value);
  if (!context_) return;
  changeSettingsRow([field, value](AppSettings& row) { row.*field = Stored(value); },
                    [this, &mirror, field, value, previous](bool saved, const AppSettings& row) {
                      settingsSaveFailed.set(!saved);
                      if (saved || mirror() != value) return;
                      const std::optional<Stored>& stored = row.*field;
                      mirror.set(stored ? T(*stored) : previous);
                    });
}

void AppModel::setQuickPasteSoundEnabled(bool enabled) {
  storeSetting(enableQuickPasteSound, &AppSettings::enableQuickPasteSound, enabled);
}

void AppModel::setDelayedClipboardDeletionEnabled(bool enabled) {
  storeSetting(enableDelayedClipboardDeletion, &AppSettings::enableDelayedClipboardDeletion,
               enabled);
}

void AppModel::setSensitiveContentMaskingEnabled(bool enabled) {
  storeSetting(enableSensitiveContentMasking, &AppSettings::enableSensitiveContentMasking, enabled);
}

void AppModel::setQuickPasteSoundVolume(qint64 volume) {
  storeSetting(quickPasteSoundVolume, &AppSettings::quickPasteSoundVolume,
               clampedSetting(AppSettingsRange::quickPasteSoundVolume, volume));
}

void AppModel::setMagicFollowEnabled(bool enabled) {
  storeSetting(enableMagicFollow, &AppSettings::enableMagicFollow, enabled);
}

void AppModel::setMagicFollowDuration(const QString& raw) {
  static const QStringList kDurations{QStringLiteral("5"), QStringLiteral("10"),
                                      QStringLiteral("20"), QStringLiteral("always")};
  if (!kDurations.contains(raw)) return;
  storeSetting(magicFollowDurationRaw, &AppSettings::magicFollowDurationRaw, raw);
}

void AppModel::setLockQuickPasteOnSystemRestartEnabled(bool enabled) {
  storeSetting(lockQuickPasteOnSystemRestart, &AppSettings::lockQuickPasteOnSystemRestart, enabled);
}

void AppModel::setSelectedTextCopyEnabled(bool enabled) {
  storeSetting(enableSelectedTextCopy, &AppSettings::enableSelectedTextCopy, enabled);
}

void AppModel::setQuickPastePanelRowMode(QuickPastePanelRowMode mode) {
  if (mode == quickPastePanelRowMode()) return;
  quickPastePanelRowMode.set(mode);
}

void AppModel::afterSet(AppModelField field) {
  const auto clampOpacity = [&](Published<qint64>& value, const SettingRange<qint64>& range) {
    const qint64 clamped = clampedSetting(range, value());
    if (clamped != value()) value.set(clamped);
  };
  switch (field) {
  case AppModelField::quickPastePanelRowMode:
    env_.defaults->set(kRowModeKey, static_cast<qint64>(quickPastePanelRowMode()));
    break;
  case AppModelField::quickPasteDarkPanelOpacity:
    clampOpacity(quickPasteDarkPanelOpacity, AppSettingsRange::quickPasteDarkPanelOpacity);
    break;
  case AppModelField::quickPastePanelTintOpacity:
    clampOpacity(quickPastePanelTintOpacity, AppSettingsRange::quickPastePanelTintOpacity);
    break;
  case AppModelField::quickPasteDarkPanelTintOpacity:
    clampOpacity(quickPasteDarkPanelTintOpacity, AppSettingsRange::quickPasteDarkPanelTintOpacity);
    break;
  default:
    break;
  }
}

} // namespace olvu
