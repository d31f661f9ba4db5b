/*
 * Builds the application's central model and drives it from launch to shutdown: it wires settings,
 * services, features, store and clipboard monitor together, then passes events between them. The
 * constructor takes the features through modelMade (the environment's own only), created,
 * storeAttached and configured, and a task queued on the event loop ends start-up with started.
 * After that a clipboard snapshot runs from the monitor through onSnapshot into the history
 * feature, and comes back through captureStored to the features. Store writes go through
 * runStoreWrite, which runs them at once or defers them while the write gate is held. Saves of the
 * container and activations of the app reach the features as further phases. Much of the order in
 * the constructor is needed, since later steps use objects and callbacks that earlier ones put in
 * place.
 */
#include "app/app_model.h"

#include "app/app_hot_keys.h"
#include "app/app_model_environment.h"
#include "app/area_features.h"
#include "app/backup_feature_installer.h"
#include "app/clipboard_history_feature.h"
#include "app/clipboard_recording.h"
#include "app/desktop_pet_installer.h"
#include "app/interface_language.h"
#include "app/item_preview_services.h"
#include "app/launch_at_login_controller.h"
#include "app/live_store_switch.h"
#include "app/lock_feature_installer.h"
#include "app/model_hot_key_targets.h"
#include "app/olvu_features.h"
#include "app/paste_automation.h"
#include "app/quick_paste_appearance_colors.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/screenshot_capture_installer.h"
#include "app/settings_row_writer.h"
#include "app/stack_feature_installer.h"
#include "app/startup_warmup.h"
#include "app/sync_feature_installer.h"
#include "diagnostics/disk_space_guard.h"
#include "features/applications/frontmost_application_tracker.h"
#include "features/pet/desktop_pet_feature.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/app_settings_ranges.h"
#include "platform/screens.h"
#include "platform/system_log.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/data/quick_paste_automation_policy.h"
#include "screenshot/feature/screenshot_capture_feature.h"
#include "store/clipboard_item_lookup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace olvu {

namespace {
// The row mode is read under this key in the constructor and written back by afterSet, so both
// sides must keep the same key and the same number for each mode.
const QString kRowModeKey = QStringLiteral("olvu.quickPastePanelRowMode");
const QString kPasteDestinationModeKey = QStringLiteral("olvu.pasteDestinationMode");
} // namespace

// The four arguments are kept by address, so they must outlive the environment and the model built
// from it. Fields not assigned here keep their defaults; a caller that wants other values sets
// them before handing the environment to the model.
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
  // Qt's cursor position is converted with the primary screen's geometry, read anew at each call,
  // so that it can be compared with the display frames in resolveQuickPastePresentationScreen.
  env.pointerLocation = [&screens]() -> std::optional<QPointF> {
    return ScreenSpace::fromQt(QPointF(QCursor::pos()), screens.primaryQtGeometry());
  };
  env.installsWelcomeItems = true;
  return env;
}

// In the order they are made; they go in the reverse order, after the panel.
struct AppModel::Owned {
  std::unique_ptr<SettingsRowWriter> settingsRow;
  std::unique_ptr<ClipboardRecording> recording;
  std::unique_ptr<FrontmostApplicationTracker> frontmost;
  std::unique_ptr<PasteAutomation> pasteAutomation;
  std::unique_ptr<LiveStoreSwitch> storeSwitch;
  std::unique_ptr<StartupWarmup> warmup;
  std::unique_ptr<InterfaceLanguage> language;
  std::unique_ptr<ItemPreviewServices> previews;
  std::unique_ptr<QuickPasteAppearanceColors> appearance;
  // Stays null when the environment brings its own targets. It is declared before hotKeys and so
  // destroyed after it, because AppHotKeys keeps a reference to the targets.
  std::unique_ptr<HotKeyTargets> ownHotKeyTargets;
  std::unique_ptr<AppHotKeys> hotKeys;
  std::unique_ptr<LaunchAtLoginController> launchAtLoginController;
};

// The container may be null: the model then runs without a context, store writes answer false and
// the features are configured with a default settings row. The environment is moved to the heap
// first, since nearly every later step reads from it.
AppModel::AppModel(AppModelEnvironment environment,
                   std::shared_ptr<persistence::ModelContainer> container,
                   SyncProvider activeSyncProvider, std::optional<SyncProvider> desiredSyncProvider,
                   QObject* parent)
    : QObject(parent), env_(std::make_unique<AppModelEnvironment>(std::move(environment))),
      own_(std::make_unique<Owned>()) {
// The macro argument serves both as the member and as the AppModelField enumerator, so a field
// added to either list needs an enumerator of the same name.
#define OLVU_AFTER_SET_MIRROR(name, Type, initial, copy)                                           \
  name.setAfterSet([this] { afterSet(AppModelField::name); });
#define OLVU_AFTER_SET(name, Type, initial)                                                        \
  name.setAfterSet([this] { afterSet(AppModelField::name); });
  // The hooks are installed before the stored values are loaded below, so those first assignments
  // already pass through afterSet.
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_AFTER_SET_MIRROR)
  OLVU_APP_MODEL_PUBLISHED_FIELDS(OLVU_AFTER_SET)
#undef OLVU_AFTER_SET_MIRROR
#undef OLVU_AFTER_SET

  // Values kept in user defaults and the localised initial texts.
  Preferences& defaults = *env_->defaults;
  // The stored value is a plain integer and goes through a conversion instead of a cast, so what
  // an unknown or absent number becomes is settled in that one function.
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
  if (env_->features) {
    // modelMade runs before the areas and the model's own services exist, so a feature may keep
    // the model's address there but must not call accessors such as hotKeys() or quickPasteLock().
    features_ = FeatureRegistry(env_->features->all());
    env_->features->modelMade(*this);
  }
  // The areas join the same registry as the environment's features, so each later forEachFeature
  // phase reaches both groups.
  areas_ = std::make_unique<AreaFeatures>(*this, *env_);
  for (Feature* area : areas_->all())
    features_.add(*area);

  // The model's own services, then the features' (before the store: they must not need it).
  // The disk-space guard watches the volume of the store about to be attached.
  own_->recording = std::make_unique<ClipboardRecording>(*this, container.get());
  // The installers below receive the model and may ask it for these services, so the services have
  // to be made first. The recording service is made before this call because it takes the
  // container's pointer while the parameter still holds it.
  makeOwnServices();
  installLockFeature(*this, areas_->lock);
  // Pet and screenshot are looked up because the environment may lack them; the other installers
  // work on areas that the model made itself.
  if (auto* pet = feature<DesktopPetFeature>()) installDesktopPet(*this, *pet);
  if (auto* shots = feature<ScreenshotCaptureFeature>()) installScreenshotCapture(*this, *shots);
  installStackFeature(*this, areas_->stack);
  installClipboardBackupFeature(*this, areas_->backup);
  installSyncFeature(*this, areas_->sync);
  // The panel and the controller both come from makeOwnServices, so neither pointer is null here.
  // The panel is looked up at each call, not captured.
  own_->launchAtLoginController->panelAllowsPrompt = [this] {
    return quickPastePanel_->panelAllowsLaunchAtLoginPrompt();
  };
  forEachFeature([this](Feature& feature) { feature.created(*this); });

  // The store and the providers.
  container_ = std::move(container);
  // A container that yields no main context leaves context_ null while its saves are still
  // watched, so code further on tests the context separately.
  if (container_) {
    if (auto context = container_->mainContext()) context_ = *context;
    watchStoreSaves();
  }
  areas_->sync.setOpenedProviders(activeSyncProvider, desiredSyncProvider);
  // The published provider is the wish, not the state: with A open and B desired it shows B, and
  // with nothing desired it shows A. The sync area gets both values.
  syncProvider.set(desiredSyncProvider.value_or(activeSyncProvider));
  forEachFeature([this](Feature& feature) { feature.storeAttached(*this); });

  // The default settings row goes in only after the features saw the untouched store.
  own_->settingsRow->ensureDefaultSettings();
  // The monitor's callbacks must be in place before refreshMonitorRunningState may start it,
  // otherwise a first snapshot would have no receiver.
  configureMonitor();
  // Started ahead of the watching because the monitor asks this tracker which application a copy
  // came from.
  own_->frontmost->start();
  configureModelRefreshObservers();
  // Watching starts before the features' own start-up work (a first launch installs the
  // welcome items, which takes a while): a copy made meanwhile is taken once the event loop
  // runs, not passed over by a start that would count from after it.
  own_->recording->refreshMonitorRunningState();
  // Fetched after ensureDefaultSettings so that a first launch already finds its row. One copy is
  // handed to every feature, so they all configure themselves from the same values even if one of
  // them writes settings meanwhile.
  const AppSettings row = context_ ? own_->settingsRow->fetchSettings().object : AppSettings();
  forEachFeature([this, &row](Feature& feature) { feature.configured(*this, row); });

  // The start-up task runs after the caller's current work.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self) self->runStartupTask();
  });
}

// Makes the services in an order that lets later ones use earlier ones. The accessors dereference
// these pointers unchecked, so a constructor called here may only reach services made above it.
void AppModel::makeOwnServices() {
  own_->settingsRow = std::make_unique<SettingsRowWriter>(*this);
  own_->frontmost = std::make_unique<FrontmostApplicationTracker>(
      *env_->workspace, env_->ownBundleId, *env_->clock,
      [this](const RunningApplication& application, const QDateTime& at) {
        Q_EMIT events_.externalApplicationActivated(application, at);
      });
  own_->pasteAutomation = std::make_unique<PasteAutomation>(*this);
  own_->storeSwitch = std::make_unique<LiveStoreSwitch>(*this);
  own_->warmup = std::make_unique<StartupWarmup>(*this);
  own_->language = std::make_unique<InterfaceLanguage>(*this);
  own_->previews = std::make_unique<ItemPreviewServices>(*env_->clock, defaults(),
                                                         env_->quickLookPreviewDirectory,
                                                         env_->quickLookPanel, env_->fileManager);
  own_->appearance = std::make_unique<QuickPasteAppearanceColors>(*this);
  own_->appearance->observeCalculatorAppearance();
  // The data feature is passed as a pointer because quickPasteData() dereferences the
  // environment's features, which may be absent.
  quickPastePanel_ = std::make_unique<QuickPastePanelAssembly>(
      *this, env_->features ? &quickPasteData() : nullptr, env_->panelWindowSystem,
      env_->globalPointerMonitor);
  // Must come before the next statement: hotKeyTargets() falls back to this object and would
  // otherwise dereference null.
  if (!env_->hotKeyTargets) own_->ownHotKeyTargets = std::make_unique<AppModelHotKeyTargets>(*this);
  own_->hotKeys = std::make_unique<AppHotKeys>(*this, env_->globalHotKeys, hotKeyTargets());
  own_->launchAtLoginController =
      std::make_unique<LaunchAtLoginController>(*this, env_->loginItemService);
}

// The sources of new work are stopped first, then the features are told. Members are destroyed
// only after this body, so during shuttingDown a feature can still reach the services, the panel
// and the store context.
AppModel::~AppModel() {
  own_->frontmost->stop();
  disconnect(modelContextObserver_);
  disconnect(applicationActivationObserver_);
  own_->warmup->cancel();
  forEachFeature([this](Feature& feature) { feature.shuttingDown(*this); });
}

// ---- the context, the environment and the area objects ----

Clock& AppModel::clock() const {
  return *env_->clock;
}
AppEvents& AppModel::events() {
  return events_;
}
Preferences& AppModel::defaults() const {
  return *env_->defaults;
}
const AppModelEnvironment& AppModel::environment() const {
  return *env_;
}
SettingsMirrors& AppModel::settings() {
  return *this;
}
const FeatureRegistry& AppModel::features() const {
  return features_;
}
const std::shared_ptr<persistence::ModelContainer>& AppModel::modelContainer() const {
  return container_;
}
persistence::ModelContext* AppModel::modelContext() const {
  return context_;
}
StoreWriteGate& AppModel::storeWriteGate() {
  return storeWriteGate_;
}
// Workspace, clipboard monitor, clock and preferences are required and returned as references.
// Screens, panel window system and pasteboard are returned as pointers that may be null, so
// callers must check them.
Workspace& AppModel::workspace() const {
  return *env_->workspace;
}
Screens* AppModel::screens() const {
  return env_->screens;
}
PanelWindowSystem* AppModel::panelWindowSystem() const {
  return env_->panelWindowSystem;
}
ClipboardMonitorPort& AppModel::clipboardMonitor() const {
  return *env_->clipboardMonitor;
}
Pasteboard* AppModel::pasteboard() const {
  return env_->pasteboard;
}
const QString& AppModel::ownBundleId() const {
  return env_->ownBundleId;
}
std::optional<qint64> AppModel::lastExternalFrontmostProcessID() const {
  return frontmost().lastExternalFrontmostProcessID();
}
// Answers false when there is no gate as well as when the gate declines, so a caller cannot tell
// the two apart.
bool AppModel::pasteCurrentClipboard(const std::optional<RunningApplication>& target) {
  PasteAutomationGate* gate = pasteAutomation().gate();
  return gate && gate->pasteCurrentClipboard(target);
}
// The failure flag is updated before `done` runs, so the callback already sees the outcome of this
// save. A later successful save clears the flag again; an empty `done` is allowed.
void AppModel::writeSettingsRow(std::function<void(AppSettings&)> change,
                                std::function<void(bool saved, const AppSettings& row)> done) {
  settingsRow().changeSettingsRow(
      std::move(change), [this, done = std::move(done)](bool saved, const AppSettings& row) {
        settingsSaveFailed.set(!saved);
        if (done) done(saved, row);
      });
}
// This accessor and the two below require the environment's features and dereference them
// unchecked. Callers that may run without them test first, as onSnapshot does.
ClipboardHistoryFeature& AppModel::history() const {
  return env_->features->history();
}
ApplicationsFeature& AppModel::applications() const {
  return env_->features->applications();
}
QuickPasteDataFeature& AppModel::quickPasteData() const {
  return env_->features->quickPasteData();
}
QuickPasteState& AppModel::quickPaste() {
  return quickPaste_;
}
PetState& AppModel::pet() {
  return pet_;
}
SettingsRowWriter& AppModel::settingsRow() const {
  return *own_->settingsRow;
}
QuickPasteAppearanceColors& AppModel::appearance() const {
  return *own_->appearance;
}
PasteAutomation& AppModel::pasteAutomation() const {
  return *own_->pasteAutomation;
}
ClipboardRecording& AppModel::recording() const {
  return *own_->recording;
}
FrontmostApplicationTracker& AppModel::frontmost() const {
  return *own_->frontmost;
}
LiveStoreSwitch& AppModel::storeSwitch() const {
  return *own_->storeSwitch;
}
StartupWarmup& AppModel::startupWarmup() const {
  return *own_->warmup;
}
InterfaceLanguage& AppModel::language() const {
  return *own_->language;
}
ItemPreviewServices& AppModel::previews() const {
  return *own_->previews;
}
AppHotKeys& AppModel::hotKeys() const {
  return *own_->hotKeys;
}
// Targets from the environment win over the model's own; the choice cannot change later, as the
// own object is made only when the environment has none.
HotKeyTargets& AppModel::hotKeyTargets() const {
  return env_->hotKeyTargets ? *env_->hotKeyTargets : *own_->ownHotKeyTargets;
}
LaunchAtLoginController& AppModel::launchAtLoginController() const {
  return *own_->launchAtLoginController;
}
QuickPastePanelAssembly& AppModel::quickPastePanel() const {
  return *quickPastePanel_;
}
QuickPasteLock& AppModel::quickPasteLock() const {
  return areas_->lock.quickPasteLock();
}

// Runs the phase synchronously, one feature after another, so a slow feature holds up those behind
// it.
void AppModel::forEachFeature(const std::function<void(Feature&)>& phase) {
  for (Feature* feature : features_.all())
    phase(*feature);
}

// ---- start-up task ----

void AppModel::runStartupTask() {
  // The settings are loaded before the hot keys are registered, because the registration works
  // from the stored labels.
  own_->settingsRow->loadSettingsState();
  areas_->sync.refreshSyncPresentation();
  own_->hotKeys->applyHotKeyRegistration();
  forEachFeature([this](Feature& feature) { feature.started(*this); });
  // The warm-up is only scheduled here, two seconds ahead, so startupTaskFinished does not mean
  // that it has run. The destructor cancels it.
  own_->warmup->schedule(std::chrono::seconds(2));
  Q_EMIT events_.startupTaskFinished();
}

// ---- wiring ----

void AppModel::configureMonitor() {
  // The monitor belongs to the environment and not to the model, so its callbacks hold a QPointer:
  // once the model is gone the provider answers no application and a snapshot is ignored.
  ClipboardMonitorPort& monitor = *env_->clipboardMonitor;
  monitor.setEnableImageCompression(enableImageCompression());
  monitor.setRecordOtherDeviceCopies(recordOtherDeviceCopies());
  QPointer self(this);
  monitor.setSourceApplicationProvider([self]() -> std::optional<RunningApplication> {
    return self ? self->frontmost().resolveClipboardSourceApplication() : std::nullopt;
  });
  monitor.setOnSnapshot([self](const ClipboardSnapshot& snapshot) {
    if (self) self->onSnapshot(snapshot);
  });
}

// Needs a container, which the constructor checks before calling.
void AppModel::watchStoreSaves() {
  // A write that went through while storing is paused may mean space came back.
  DiskSpaceGuard* guard = &own_->recording->diskSpaceGuard();
  // The guard is the receiver, so Qt drops the connection when the guard is destroyed and the
  // captured pointer is not used after that.
  connect(container_.get(), &persistence::ModelContainer::didSave, guard,
          [guard] { guard->monitor().noteSuccessfulWrite(); });
}

// The tests run in a fixed order: the pause comes first, so a copy made while paused is not kept
// for the new store during a switch either.
void AppModel::onSnapshot(const ClipboardSnapshot& snapshot) {
  // A copy made while recording or storage is paused is dropped without trace.
  if (!clipboardRecordingPauseState().isActive() || isClipboardStoragePausedForLowDiskSpace())
    return;
  // While the store is switched the copy waits, and is stored in the new store afterwards.
  if (own_->storeSwitch->keepWhileSwitching(snapshot)) return;
  // Without the environment's features there is no history to store into, and history() would
  // dereference null.
  if (!env_->features) return;
  // A large capture is stored later (written off the GUI thread): the handler runs then.
  QPointer self(this);
  // The file path is copied into the callback because the snapshot is only a reference and may be
  // gone by the time a large capture is stored. The QPointer covers the model in the same way.
  history().consume(snapshot,
                    [self, filePath = snapshot.filePath](const StoredClipboardItem& item) {
                      if (self) self->captureStored(item, filePath);
                    });
}

// The path comes from the snapshot, not from the stored item. A file item without a path gets no
// preview copy, yet the features are still told of it.
void AppModel::captureStored(const StoredClipboardItem& item,
                             const std::optional<QString>& copiedFilePath) {
  // Only a copy that was stored gets a preview copy of its file (never a blacklisted or
  // skipped one); the copy is made in the background.
  if (item->contentType() == ClipboardContentType::File && copiedFilePath)
    own_->previews->materializer().primeFilePreviewCacheIfPossible(*copiedFilePath,
                                                                   item->contentHash);
  forEachFeature([this, &item](Feature& feature) { feature.captureStored(*this, item); });
}

// Callers pass the change count that their own write produced, so that the monitor passes over it
// and does not report it as a new copy.
void AppModel::noteOwnPasteboardWrite(int changeCount) {
  env_->clipboardMonitor->ignoreChangeCount(changeCount);
}

void AppModel::configureModelRefreshObservers() {
  // Dropping the old connections first lets this be called again without a save or an activation
  // being handled twice. On the first call both handles are empty and disconnecting them does
  // nothing.
  disconnect(modelContextObserver_);
  disconnect(applicationActivationObserver_);
  // Every save of the container counts, the store executor's too (large captures are
  // written there): its notification arrives queued on this thread.
  if (context_ && container_) {
    modelContextObserver_ =
        connect(container_.get(), &persistence::ModelContainer::didSave, this, [this] {
          // The zero timer lets the code that is saving finish before the features react. Calls
          // are not merged: two saves in a row give two historySaved rounds.
          QTimer::singleShot(0, this, [this] {
            forEachFeature([this](Feature& feature) { feature.historySaved(*this); });
          });
        });
  }
  // With a plain QCoreApplication the cast gives null and no activation is watched.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    applicationActivationObserver_ = connect(
        app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
          // Other state changes, such as losing the focus, come through the same signal and are
          // ignored.
          if (state != Qt::ApplicationActive) return;
          QTimer::singleShot(0, this, [this] {
            forEachFeature([this](Feature& feature) { feature.appActivated(*this); });
            own_->recording->recheckPauseDeadline();
            areas_->sync.refreshICloudAccountStatus();
          });
        });
  }
}

// ---- GUI-thread store writes ----

// The GUI thread's history and settings writes while an exclusive job (a backup merge, a live
// store switch) keeps the store's write lock: kept behind the store write gate, in order.
std::optional<bool> AppModel::runStoreWrite(StoreWrite write) {
  // The answer has three values: true or false when the write ran now, and no value when it was
  // deferred and its result is still unknown. A missing context counts as false.
  if (!storeWriteGate_.isHeld()) return context_ && write(*context_);
  // context_ is read when the deferred write runs, not when it was queued, so the write goes to
  // the context that is current by then. The caller has already returned, so a failure can only be
  // logged.
  storeWriteGate_.runOrDefer(this, [this, write = std::move(write)] {
    // The save logged its failure and rolled the context back; the lists refresh from the
    // store after every save, so they show what was kept.
    if (!context_ || !write(*context_))
      SystemLog::warning(QStringLiteral("store"),
                         QStringLiteral("A write kept during an exclusive store job failed"));
  });
  return std::nullopt;
}

StoreWriteRunner AppModel::storeWriteRunner() {
  return [this](StoreWrite write) { return runStoreWrite(std::move(write)); };
}

// ---- presentation screen and small state operations ----

std::optional<DisplayInfo> AppModel::resolveQuickPastePresentationScreen() const {
  // Looks for the display under the pointer first and then for the primary one. There is no value
  // without screens, or when the pointer is on no display and none is marked primary.
  if (!env_->screens) return std::nullopt;
  const QList<DisplayInfo> displays = env_->screens->displays();
  if (const auto pointer = env_->pointerLocation ? env_->pointerLocation() : std::nullopt) {
    for (const DisplayInfo& display : displays) {
      // Mouse-in-rectangle: the left and bottom edges belong to the screen.
      const QRectF& f = display.frame;
      // The range is half open so that neighbouring displays do not both match: with frames from x
      // 0 to 1920 and from 1920 to 3840, a pointer at 1920 fails the first test and belongs to the
      // second. The frame's top() is its smallest y, which is the lower edge here because y grows
      // upwards.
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

QLocale AppModel::interfaceLocale() const {
  return localeFor(interfaceLanguagePreference());
}

bool AppModel::quickPasteShowsLockOverlay() const {
  return quickPasteLockArmed();
}

double AppModel::quickPasteCurrentPanelWindowHeight() const {
  return quickPastePanelWindowHeight(quickPastePanelRowMode());
}

// Clamped on reading, so an out-of-range setting stays stored as it is; the opacities in afterSet
// are corrected in the field itself.
double AppModel::quickPastePanelCornerRadius() const {
  return double(clampedSetting(AppSettingsRange::quickPasteWindowCornerRadius,
                               quickPasteWindowCornerRadius()));
}

// An unchanged mode returns early, so it writes no preference; a new one is saved by afterSet.
void AppModel::setQuickPastePanelRowMode(QuickPastePanelRowMode mode) {
  if (mode == quickPastePanelRowMode()) return;
  quickPastePanelRowMode.set(mode);
}

void AppModel::afterSet(AppModelField field) {
  // Setting the clamped value enters afterSet again, and the comparison ends that. If a range
  // stopped at 100, a value of 130 would be set to 100, and the nested call would find 100 equal
  // to its clamped value and do nothing. Without the comparison the calls could go on without end.
  const auto clampOpacity = [&](Published<qint64>& value, const SettingRange<qint64>& range) {
    const qint64 clamped = clampedSetting(range, value());
    if (clamped != value()) value.set(clamped);
  };
  switch (field) {
  case AppModelField::quickPastePanelRowMode:
    env_->defaults->set(kRowModeKey, static_cast<qint64>(quickPastePanelRowMode()));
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
  // Fields not named above need no correction or saving at this point, though their hook is
  // installed all the same.
  default:
    break;
  }
}

} // namespace olvu
