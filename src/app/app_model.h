#pragma once

#include "analysis/content_analysis_service.h"
#include "app/app_model_fields.h"
#include "app/clipboard_monitor_port.h"
#include "app/clipboard_recording_pause.h"
#include "app/olvu_features.h"
#include "app/settings_window_focus_recovery_trigger.h"
#include "diagnostics/disk_space_guard.h"
#include "features/pet/pet_state.h"
#include "foundation/app_interface_language.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/persistent_model.h"
#include "foundation/published.h"
#include "foundation/request_token.h"
#include "lifecycle/app_context.h"
#include "lifecycle/feature.h"
#include "model/app_settings.h"
#include "model/app_settings_ranges.h"
#include "model/quick_paste_appearance.h"
#include "model/quick_paste_item_snapshot.h"
#include "model/quick_paste_manual_color.h"
#include "model/quick_paste_search_mode.h"
#include "model/recent_app_record.h"
#include "model/sync_provider.h"
#include "platform/quick_look_panel.h"
#include "platform/screens.h"
#include "platform/workspace.h"
#include "preview/quick_look_preview_materializer.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_automation_policy.h"
#include "quickpaste/data/quick_paste_lock_policy.h"
#include "quickpaste/data/quick_paste_panel_row_mode.h"
#include "quickpaste/data/quick_paste_state.h"
#include "search/application_browser_records.h"
#include "search/desktop_file_chooser.h"
#include "settings/saved_screen_positions.h"
#include "settings/settings_save.h"
#include "store/store_bootstrap.h"
#include "store/store_write_gate.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace olvu {

class AppHotKeys;
class CloudMirror;
class Updater;
class QuickPastePanelAssembly;
struct CalculatorAppearance;
struct AreaFeatures;
class FileManager;
class GlobalHotKeys;
class HotKeyTargets;
class KeySynthesizer;
class Pasteboard;
class PasteService;
class LoginPasswordChecker;
class PasswordPrompt;
class Preferences;
class SecretStore;
class PanelWindowSystem;
class GlobalPointerMonitor;
class LaunchAtLoginController;
class LoginItemService;
class RecentApplicationsLauncherController;
class PasteAutomationGate;
class PasteAutomationWindows;
class QuickPasteLock;
namespace persistence {
class ModelContext;
}

// One entry per published field of the model, naming the field in its after-set rules.
enum class AppModelField {
#define OLVU_FIELD_ENUM_MIRROR(name, Type, initial, copy) name,
#define OLVU_FIELD_ENUM(name, Type, initial) name,
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_FIELD_ENUM_MIRROR)
      OLVU_APP_MODEL_PUBLISHED_FIELDS(OLVU_FIELD_ENUM)
#undef OLVU_FIELD_ENUM_MIRROR
#undef OLVU_FIELD_ENUM
};

// Where the model runs: the clock for its delays, the preferences holding the user-default
// values, the workspace and screens, the pasteboard monitor and the feature areas. Tests
// pass fakes; the app passes the real services.
struct AppModelEnvironment {
  Clock* clock = nullptr;
  Preferences* defaults = nullptr;
  Workspace* workspace = nullptr;
  Screens* screens = nullptr;
  ClipboardMonitorPort* clipboardMonitor = nullptr;
  // The feature areas the model drives through their phases.
  OlvuFeatures* features = nullptr;
  // The pointer in Olvu's screen space (bottom-left origin); empty means "unknown".
  std::function<std::optional<QPointF>()> pointerLocation;
  // Olvu's own bundle identifier ("com.brinmoor.olvu").
  QString ownBundleId;
  // Free space of the volume to watch (none: the one holding the stores), and the resume
  // notices that trigger a new check.
  DiskSpaceMonitor::CapacityProvider diskCapacity;
  SystemWakeNotifier* wakeNotifier = nullptr;
  // Records the storage provider the user chose, for the next launch (the provider
  // preferences of the store bootstrap). Tests leave it empty.
  std::function<void(SyncProvider)> recordDesiredSyncProvider;
  // The shared preview panel (none: no panel, nothing is ever shown in one) and the folder of
  // preview files (empty: QuickLookPreviewMaterializer::defaultCacheDirectory()).
  QuickLookPanel* quickLookPanel = nullptr;
  QString quickLookPreviewDirectory;
  // The desktop's file manager that reveals an item's file (none: the one on the session bus).
  FileManager* fileManager = nullptr;
  // The desktop's global hot keys (none: nothing is registered) and what their actions reach
  // (none: the model's own windows and operations).
  GlobalHotKeys* globalHotKeys = nullptr;
  HotKeyTargets* hotKeyTargets = nullptr;
  // The pasteboard items are pasted through and the keystroke poster; without both there is
  // no paste service.
  Pasteboard* pasteboard = nullptr;
  KeySynthesizer* keySynthesizer = nullptr;
  // The app lock's password dialog and login check, and the secret store (none: the lock
  // cannot prompt, the keychain has no backend).
  PasswordPrompt* passwordPrompt = nullptr;
  LoginPasswordChecker* loginPasswordChecker = nullptr;
  SecretStore* secretStore = nullptr;
  // Writes the marker that makes the next launch delete every store.
  std::function<std::expected<void, Error>()> requestStoreResetOnNextLaunch;
  // Starts the relaunched instance, then ends this one (the restart's two halves).
  std::function<std::expected<void, Error>()> scheduleRelaunch;
  std::function<void()> terminate;
  // What the QuickPaste panel needs of the window system and the desktop-wide pointer
  // presses that dismiss it (MainQuickPastePanel::make); none: no panel is built.
  PanelWindowSystem* panelWindowSystem = nullptr;
  GlobalPointerMonitor* globalPointerMonitor = nullptr;
  // A first launch on an empty store installs the welcome items (the running app does;
  // tests opt in).
  bool installsWelcomeItems = false;
  // The desktop's login items (none: launch at login reports "not found"), and the kernel's
  // boot id (empty or none: a restart is never recognised, the restart lock never arms).
  LoginItemService* loginItemService = nullptr;
  std::function<QString()> currentBootId;
  // The software updater (none: no update controller; updates are never checked).
  Updater* updater = nullptr;
  // The cloud mirror (none: no sync events, no account to ask about, no cloud copy to clear).
  CloudMirror* cloudMirror = nullptr;
  // The store work of a live provider switch, run off the GUI thread: the new container and
  // provider, or why it failed. None: choosing another provider takes effect at the next
  // launch only.
  std::function<Expected<StoreBootstrap::Result>(SyncProvider)> switchActiveSyncProvider;
};

// The hub of the running app: the app-wide published state (settings mirrors, recording
// pause, disk guard, frontmost tracking, language), the services it owns, the state objects
// of the feature areas and typed access to the feature objects, which it drives through
// their lifecycle phases (feature.h). Feature areas reach one another through it. It lives
// on the GUI thread for the life of the process.
class AppModel final : public QObject, public SettingsMirrors, public AppContext {
  Q_OBJECT
public:
  AppModel(AppModelEnvironment environment, std::shared_ptr<persistence::ModelContainer> container,
           SyncProvider activeSyncProvider, std::optional<SyncProvider> desiredSyncProvider,
           QObject* parent = nullptr);
  ~AppModel() override;

#define OLVU_PUBLISHED(name, Type, initial) Published<Type> name{initial};
  OLVU_APP_MODEL_PUBLISHED_FIELDS(OLVU_PUBLISHED)
#undef OLVU_PUBLISHED

  // The model of the running app behind the context its features are driven with.
  static AppModel& of(AppContext& context) {
    return static_cast<AppModel&>(context);
  }

  // The context the features see (app_context.h).
  Clock& clock() const override {
    return *env_.clock;
  }
  Preferences& defaults() const override {
    return *env_.defaults;
  }
  SettingsMirrors& settings() override {
    return *this;
  }
  const FeatureRegistry& features() const override {
    return features_;
  }
  StoreWriteRunner storeWriteRunner() override;
  Workspace& workspace() const {
    return *env_.workspace;
  }
  Screens* screens() const {
    return env_.screens;
  }
  // The window system the panels are built on and the desktop-wide pointer presses that
  // dismiss them; none in runs without panels.
  PanelWindowSystem* panelWindowSystem() const {
    return env_.panelWindowSystem;
  }
  GlobalPointerMonitor* globalPointerMonitor() const {
    return env_.globalPointerMonitor;
  }
  ClipboardMonitorPort& clipboardMonitor() const {
    return *env_.clipboardMonitor;
  }
  const QString& ownBundleId() const {
    return env_.ownBundleId;
  }
  const std::shared_ptr<persistence::ModelContainer>& modelContainer() const override {
    return container_;
  }
  persistence::ModelContext* modelContext() const override {
    return context_;
  }

  // Settings row access (the store's settings access on the main context).
  persistence::Stored<AppSettings> fetchSettings();
  bool saveContext();
  void ensureDefaultSettings();
  // Reads the settings row into the mirrors with the start-up repairs (saving the row only
  // when something was repaired), then pushes the capture flags to the monitor.
  void loadSettingsState();
  // The shared save of the storage, search, shortcut and panel-appearance settings: the
  // edit laid over the mirror, normalised and assigned at once; the row stored off the GUI
  // thread, then its side effects and `done(saved)` back here. After a failed save the mirror
  // shows the stored values again and `settingsSaveFailed` is set.
  void saveSettings(const SettingsSaveEdit& edit, std::function<void(bool saved)> done = {});
  // Changes the settings row and saves it (SettingsAccess::changeSettings) on the store's
  // executor, so the GUI thread never waits for the store's write lock; the writes land in
  // the order they were asked for, along with a lock flag an earlier failed save left
  // unstored. `done` gets the outcome (the row as stored) on the GUI thread.
  using SettingsRowDone = std::function<void(bool saved, const AppSettings& storedRow)>;
  void changeSettingsRow(std::function<void(AppSettings&)> change, SettingsRowDone done = {});

  // The feature areas.
  ClipboardHistoryFeature& history() const {
    return env_.features->history();
  }
  ApplicationsFeature& applications() const {
    return env_.features->applications();
  }
  // Preview files of items, and the contact with the shared preview panel; one each for the
  // life of the model.
  QuickLookPreviewMaterializer& quickLookPreviewMaterializer() const {
    return *quickLookPreviewMaterializer_;
  }
  // Reveals files for the cards, their keys and the item preview alike.
  FileManager& fileManager() const {
    return env_.fileManager ? *env_.fileManager : *ownFileManager_;
  }
  SystemQuickLookController& systemQuickLookController() const {
    return *systemQuickLookController_;
  }
  // Code language, highlighting and sensitive spans of texts, for cards and previews.
  ContentAnalysisService& contentAnalysis() const {
    return *contentAnalysis_;
  }
  QuickPasteDataFeature& quickPasteData() const {
    return env_.features->quickPasteData();
  }
  // The state of the feature areas that have no object of their own yet.
  QuickPasteState& quickPaste() {
    return quickPaste_;
  }
  PetState& pet() {
    return pet_;
  }
  // The pet came to rest on a screen: the placement is kept under the screen's identifier
  // (none: nothing changes), that screen becomes the last one, and the row is saved.
  void recordDesktopPetPlacement(const std::optional<QString>& screenID,
                                 const DesktopPetPlacement& placement);

  // The QuickPaste colours: the scheme in force for a system scheme, the user's palette of a
  // scheme, and the palette of the scheme in force on this desktop now.
  ColorScheme quickPasteResolvedAppearanceColorScheme(ColorScheme systemColorScheme) const;
  QuickPasteAppearancePalette quickPasteAppearancePalette(ColorScheme scheme) const;
  QuickPasteAppearancePalette quickPasteEffectiveAppearancePalette() const;
  // The notebook's colours and glass from the palette in force and the compositor.
  CalculatorAppearance calculatorAppearance() const;

  // Start-up: the warm-up runs 2 s after the start-up task, later while a panel is in use.
  bool isStartupWarmupPending() const;
  bool startupWarmupCompleted() const {
    return warmupCompleted_;
  }
  // No warm-up from here on (the reset stops the deferred start-up work).
  void cancelStartupWarmup();
  // A write of Olvu's own to the pasteboard; capture skips that change.
  void noteOwnPasteboardWrite(int changeCount);

  // Recording pause.
  void pauseClipboardRecording(ClipboardRecordingPausePreset preset);
  void resumeClipboardRecording();
  void refreshClipboardMonitorRunningState();
  std::optional<QString> clipboardRecordingRemainingTimeText(const QDateTime& referenceDate) const;
  void setClipboardStoragePausedForLowDiskSpace(bool paused);
  void startDiskSpaceMonitoring();
  DiskSpaceGuard& diskSpaceGuard() const {
    return *diskSpaceGuard_;
  }

  // Frontmost application, presentation screen.
  std::optional<qint64> lastExternalFrontmostProcessID() const {
    return lastExternalFrontmostProcessID_;
  }
  bool isThisApplication(const RunningApplication& application) const;
  void refreshLastExternalFrontmostApplication();
  std::optional<RunningApplication> resolveClipboardSourceApplication() const;
  std::optional<RunningApplication> resolvePasteTargetApplication() const;
  std::optional<DisplayInfo> resolveQuickPastePresentationScreen() const;

  // Small state operations.
  QLocale interfaceLocale() const;
  double quickPasteCurrentPanelWindowHeight() const {
    return quickPastePanelWindowHeight(quickPastePanelRowMode());
  }
  // The corner radius the panel is drawn with (the mirror keeps what the user set).
  double quickPastePanelCornerRadius() const {
    return double(clampedSetting(AppSettingsRange::quickPasteWindowCornerRadius,
                                 quickPasteWindowCornerRadius()));
  }
  bool quickPasteShowsLockOverlay() const {
    return quickPasteLockArmed();
  }
  void setQuickPasteSoundEnabled(bool enabled);
  void setDelayedClipboardDeletionEnabled(bool enabled);
  void setSensitiveContentMaskingEnabled(bool enabled);
  void setQuickPasteSoundVolume(qint64 volume);
  void setQuickPastePanelRowMode(QuickPastePanelRowMode mode);
  // The floating tools' switches and the magic-follow duration ("5", "10", "20", "always";
  // other text changes nothing): each stores its own field.
  void setMagicFollowEnabled(bool enabled);
  void setMagicFollowDuration(const QString& raw);
  void setSelectedTextCopyEnabled(bool enabled);
  // Whether the QuickPaste lock arms after the computer restarted, stored alone.
  void setLockQuickPasteOnSystemRestartEnabled(bool enabled);
  // The colour mode, stored alone (the same mode again stores nothing).
  void setQuickPasteColorMode(QuickPasteColorMode mode);
  // One hand-set colour of a scheme (the panel background also sets the preview background):
  // false, storing nothing, when the text is not six hexadecimal digits.
  bool setQuickPasteManualColor(QuickPasteManualColorControl control, ColorScheme scheme,
                                const QString& text);
  // Writes items to the pasteboard and pastes them into the application in front; its
  // writes are reported as Olvu's own. None without a pasteboard and a key synthesizer.
  PasteService* pasteService() const {
    return pasteService_.get();
  }

  // The global hot keys, their registration and the shortcut setters.
  AppHotKeys& hotKeys() const {
    return *hotKeys_;
  }
  // What the hot keys, the status menu and the pet reach (the environment's, or the model's).
  HotKeyTargets& hotKeyTargets() const {
    return env_.hotKeyTargets ? *env_.hotKeyTargets : *ownHotKeyTargets_;
  }

  // The QuickPaste lock (lock/lock_feature.h).
  QuickPasteLock& quickPasteLock() const;
  bool installsWelcomeItems() const {
    return env_.installsWelcomeItems;
  }
  // The QuickPaste panel's window, key route and paste commands, and the windows and files
  // around it (the recent-apps drawer, the settings window's opening, the file-search
  // window, the modal dialogs, the PNG copies of image items).
  QuickPastePanelAssembly& quickPastePanel() const {
    return *quickPastePanel_;
  }
  // Launch at login: the switch, its texts and the panel's invitation.
  LaunchAtLoginController& launchAtLoginController() const {
    return *launchAtLoginController_;
  }
  // The interface language: a lookup in it, and the switch (stored, published, the kept
  // texts made again, the panels rebuilt). The same language again changes nothing.
  QString localizedString(const QString& key) const;
  void setInterfaceLanguagePreference(AppInterfaceLanguage language);
  // The language screenshot translation translates into ("followSystem" and the language
  // already set change nothing): stored in user defaults, then published.
  void setScreenshotTranslationTargetLanguage(AppInterfaceLanguage language);
  void reloadLocalizedPanels();
  // Held by an exclusive job on the store (the backup merge, a live store switch): the GUI
  // thread's store writers (captures, settings rows, indexing results, cleanup) wait behind it.
  StoreWriteGate& storeWriteGate() {
    return storeWriteGate_;
  }
  // Replaces the open store (of `from`) with the store of `to` while the app keeps running:
  // the features let go of the old store and build again over the new one (or over the old
  // one when the switch failed); copies made meanwhile are stored afterwards.
  void performLiveSyncProviderSwitch(SyncProvider to, SyncProvider from);
  // The one paste gate of the run: the panel, the browser and the stack paste through it.
  // None without a paste service.
  PasteAutomationGate* pasteAutomationGate() const {
    return pasteAutomationGate_.get();
  }
  // Asks for the paste permission from a settings control (its frame on screen, for the
  // guide's card to fly out of): the guide window, then the guide beside the authorization
  // page; nothing when posting keys already works.
  void requestPasteAutomationPermission(std::optional<QRect> sourceFrame = std::nullopt);
  // The permission guide beside the authorization page for one permission (0: posting keys,
  // 1: whole-disk file search, 2: reading the screen), flying out of a settings control.
  void presentPermissionGuide(int panel, std::optional<QRect> sourceFrame);
  // The paste mode: choosing the application in front lets the permission prompt show again
  // (also when it is chosen already); a new mode is published and kept in user defaults.
  void setPasteDestinationMode(PasteDestinationMode mode);
  // A GUI-thread write to the store (its changes and the save): runs it now and returns its
  // result, or while an exclusive job has the store keeps it for after the job, in order, and
  // returns nothing (the caller's shown state stands meanwhile).
  std::optional<bool> runStoreWrite(StoreWrite write);
  // The general pasteboard; none in runs without one.
  Pasteboard* pasteboard() const {
    return env_.pasteboard;
  }

Q_SIGNALS:
  // The start-up task ran: settings loaded, features started, warm-up scheduled.
  void startupTaskFinished();
  // Another application became frontmost (Olvu's own activations are not announced).
  void externalApplicationActivated(const olvu::RunningApplication& application,
                                    const QDateTime& at);
  // Window seams of the lock and the reset, until the panel controllers are wired here: the
  // QuickPaste panel hides for `reason`; outside clicks before `until` do not dismiss it;
  // the panel's toast; the desktop pet's lock feedback; every panel and window closes.
  void quickPastePanelHideRequested(const QString& reason);
  void quickPastePanelSuppressDismissRequested(const QDateTime& until);
  void quickPasteStatusToastRequested(const QString& message, bool isError);
  void desktopPetLockFeedbackRequested();
  void allWindowsCloseRequested();
  // The panels must be built again, in the interface language now set.
  void localizedPanelsReloadRequested();
  // The status menu calls the desktop pet back to its default place.
  void desktopPetSummonRequested();
  // The settings window is being presented (the pet steps aside), or was closed.
  void settingsWindowPresentationChanged(bool presented);
  // A screen capture began (true) or ended (false): what moves on its own holds still.
  void screenCaptureLifecycleChanged(bool began);
  // The settings window comes back to the front after a prompt, a file dialog or a store
  // switch took the focus from it.
  void
  settingsWindowRevealRequested(olvu::SettingsWindowFocusRecoveryTrigger trigger =
                                    olvu::SettingsWindowFocusRecoveryTrigger::ModalInteraction);
  // The panel's banner (a missing file) with a localised text.
  void quickPasteBannerRequested(const QString& message);

private:
  void refreshCalculatorAppearance();
  void observeCalculatorAppearance();
  void afterSet(AppModelField field);
  template <class Phase> void forEachFeature(Phase phase);
  void configureMonitor();
  void configureFrontmostTracking();
  void configureModelRefreshObservers();
  void runStartupTask();
  void scheduleDeferredStartupWarmup(std::chrono::milliseconds delay);
  void runWarmupSteps(int firstStep);
  void handleApplicationActivated(const RunningApplication& application);
  void refreshAfterSave();
  void refreshAfterActivation();
  void onSnapshot(const ClipboardSnapshot& snapshot);
  void captureStored(const StoredClipboardItem& item, const std::optional<QString>& copiedFilePath);
  template <class T, class Stored>
  void storeSetting(Published<T>& mirror, std::optional<Stored> AppSettings::*field, T value);
  void applyShownSettings(const AppSettings& shown);
  friend class AppModelSettingsSaveHost;

  AppModelEnvironment env_;
  // The environment's features, then the model's own areas (area_features.h), in phase order.
  FeatureRegistry features_;
  std::unique_ptr<AreaFeatures> areas_;
  std::shared_ptr<persistence::ModelContainer> container_;
  persistence::ModelContext* context_ = nullptr;
  ClipboardRecordingPause recordingPause_;
  std::unique_ptr<DiskSpaceGuard> diskSpaceGuard_;
  std::unique_ptr<QuickLookPreviewMaterializer> quickLookPreviewMaterializer_;
  std::unique_ptr<SystemQuickLookController> systemQuickLookController_;
  std::unique_ptr<ContentAnalysisService> contentAnalysis_;
  std::optional<qint64> lastExternalFrontmostProcessID_;
  QuickPasteState quickPaste_;
  PetState pet_;
  QMetaObject::Connection workspaceObserver_;
  QMetaObject::Connection modelContextObserver_;
  QMetaObject::Connection applicationActivationObserver_;
  std::unique_ptr<Timer> warmupTimer_;
  // A newer schedule supersedes the run in progress.
  RequestToken warmupRun_;
  bool warmupCompleted_ = false;
  std::unique_ptr<HotKeyTargets> ownHotKeyTargets_;
  std::unique_ptr<FileManager> ownFileManager_;
  std::unique_ptr<AppHotKeys> hotKeys_;
  std::unique_ptr<PasteService> pasteService_;
  // The same write made now on the main context, for the one caller that needs the answer
  // before it goes on (the lock flag).
  bool changeSettingsRowNow(const std::function<void(AppSettings&)>& change);

public:
  // Stores the lock's armed flag (the mirror's value) now; a failed write keeps it pending
  // for the next row write. False when it could not be stored.
  bool writeLockFlagNow();

private:
  bool lockFlagWritePending_ = false;
  std::unique_ptr<QuickPastePanelAssembly> quickPastePanel_;
  std::unique_ptr<LaunchAtLoginController> launchAtLoginController_;
  StoreWriteGate storeWriteGate_;
  void finishLiveSyncProviderSwitch(Expected<StoreBootstrap::Result> result, SyncProvider from);
  // Hands `container` to the model and the features (detached before) and loads from it.
  void attachStore(std::shared_ptr<persistence::ModelContainer> container);
  // Copies seen while a switch runs; stored in order once it has finished.
  QList<ClipboardSnapshot> snapshotsDuringSwitch_;
  // The switch's claim on the store, from detaching the old store to attaching the new one.
  StoreWriteGate::Hold syncSwitchHold_;
  void configurePasteAutomationGate();
  std::unique_ptr<PasteAutomationWindows> pasteAutomationWindows_;
  std::unique_ptr<PasteAutomationGate> pasteAutomationGate_;
  // Ready once the store the last switch left is closed (its files then stay as they are).
  std::shared_future<void> previousStoreReleased_;
};

template <class Phase> void AppModel::forEachFeature(Phase phase) {
  for (Feature* feature : features_.all())
    phase(*feature);
}

// The standard environment pieces of the running app.
AppModelEnvironment defaultAppModelEnvironment(Workspace& workspace, Screens& screens,
                                               ClipboardMonitorPort& monitor,
                                               OlvuFeatures& features);

} // namespace olvu
