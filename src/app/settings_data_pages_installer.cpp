/*
 * Fills plain environment structs with bindings and callbacks over the app model and hands them to
 * the settings views for storage, privacy, authorization, about and desktop pet, and to the
 * startup section. Registration stores a factory per destination; the environment is built when a
 * factory runs, so it reflects the model at that moment. Values flow to a view through bindings
 * that name the published fields to watch, and changes flow back through feature or controller
 * setters. Callbacks that outlive the building function mostly hold the model through a QPointer
 * and fall back to a default once it is gone. Some capture plain references to features, the
 * history or the permission service, and those objects have to outlive the page.
 */
#include "app/settings_data_pages_installer.h"
#include "backup/clipboard_backup_feature.h"

#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/application_reset.h"
#include "app/launch_at_login_controller.h"
#include "app/paste_automation.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/session_permissions.h"
#include "app/settings_model_binding.h"
#include "app/settings_row_writer.h"
#include "diagnostics/diagnostic_package.h"
#include "diagnostics/windows/diagnostic_package_dialog.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "features/filesearch/file_search_scopes.h"
#include "features/history/clipboard_history_feature.h"
#include "features/pet/desktop_pet_feature.h"
#include "features/selectedtext/selected_text_copy_feature.h"
#include "features/sync/sync_feature.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/notification_center.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_cleanup.h"
#include "lock/lock_feature.h"
#include "platform/file_manager.h"
#include "platform/permission_service.h"
#include "quickpaste/preview/item_preview_services.h"
#include "search/application_icon_lookup.h"
#include "search/recording_blacklist.h"
#include "settings/pages/settings_about_texts.h"
#include "settings/pages/settings_about_view.h"
#include "settings/pages/settings_authorization_view.h"
#include "settings/pages/settings_desktop_pet_view.h"
#include "settings/pages/settings_privacy_view.h"
#include "settings/pages/settings_startup_section.h"
#include "settings/pages/settings_storage_view.h"
#include "settings/settings_save.h"
#include "settings/shell/settings_page_registry.h"
#include "ui/modal_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace olvu {
namespace {

// An empty optional means the owner was authenticated. Cancellation is tested before the general
// failure, so dismissing the prompt yields a cancel outcome and no error text.
SettingsActionOutcome lockOutcome(const std::optional<AppLockError>& error) {
  if (!error) return SettingsActionOutcome::done();
  if (error->isCancelled()) return SettingsActionOutcome::cancel();
  return SettingsActionOutcome::failure(error->localizedDescription());
}

// Called on the error path alone: a successful backup or restore leaves the outcome of its
// SettingsBackupResult at the default. As with the lock, a user's cancel is kept apart from a
// failure with a message.
SettingsActionOutcome backupOutcome(const ClipboardBackupOperationError& error) {
  if (error.kind == ClipboardBackupOperationError::Kind::UserCancelled)
    return SettingsActionOutcome::cancel();
  return SettingsActionOutcome::failure(error.localizedDescription());
}

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added kind. The return after it covers a value outside the listed kinds and reads as idle.
SettingsSyncActivity syncActivity(const ICloudSyncActivity& activity) {
  switch (activity.kind) {
  case ICloudSyncActivity::Kind::Failed:
    return SettingsSyncActivity::Failed;
  case ICloudSyncActivity::Kind::Idle:
    return SettingsSyncActivity::Idle;
  case ICloudSyncActivity::Kind::Uploading:
    return SettingsSyncActivity::Uploading;
  case ICloudSyncActivity::Kind::Downloading:
    return SettingsSyncActivity::Downloading;
  case ICloudSyncActivity::Kind::Synced:
    return SettingsSyncActivity::Synced;
  }
  return SettingsSyncActivity::Idle;
}

// Needs SyncFeature to be present in the model, because the pointer is dereferenced at once. The
// lambdas below keep references to the feature and its state, so both must live as long as the
// environment.
void fillSync(AppModel& model, SettingsStorageEnvironment& env) {
  SyncFeature& feature = *model.feature<SyncFeature>();
  SyncState& sync = feature.state();
  // Reads and writes take different paths: the value shown comes from the model's published field,
  // while a choice is handed to the feature's setSyncProvider. Writing the field directly here
  // would bypass the feature.
  env.syncProvider = modelBinding<SyncProvider>(
      model, &AppModel::syncProvider,
      [&feature](AppModel&, const SyncProvider& p) { feature.setSyncProvider(p); });
  env.activeSyncProvider = publishedBinding(sync.activeProvider);
  env.isSwitchingSyncProvider = publishedBinding(sync.isSwitchingSyncProvider);
  env.syncRequiresRelaunch = publishedBinding(sync.requiresRelaunch);
  env.syncStatusIsError = publishedBinding(sync.statusIsError);
  env.syncStatusText = publishedBinding(sync.statusText);
  env.syncDetailText = publishedBinding(sync.detailText);
  // Built by hand because the value has to be converted from the feature's type to the page's. The
  // three parts are the getter, an empty setter that makes the binding read-only, and the
  // published sources whose changes call for a new read.
  env.syncActivity = {
      [&sync] { return syncActivity(sync.iCloudSyncActivity()); }, {}, {&sync.iCloudSyncActivity}};
  env.cloudCleanupRunning = publishedBinding(sync.cloudRemoteCleanupIsRunning);
  // Unlike the running flag above, the message and the two flags after it also get a setter, so
  // the page can write them back into the shared sync state, for example nullopt to remove the
  // message.
  env.cloudCleanupMessage = publishedBinding<std::optional<QString>>(
      sync.cloudRemoteCleanupStatusMessage,
      [&sync](const std::optional<QString>& v) { sync.cloudRemoteCleanupStatusMessage.set(v); });
  env.cloudCleanupIsError =
      publishedBinding<bool>(sync.cloudRemoteCleanupStatusIsError, [&sync](const bool& v) {
        sync.cloudRemoteCleanupStatusIsError.set(v);
      });
  env.cloudCleanupAutoDismisses =
      publishedBinding<bool>(sync.cloudRemoteCleanupStatusAutoDismisses, [&sync](const bool& v) {
        sync.cloudRemoteCleanupStatusAutoDismisses.set(v);
      });
}

// Export and import share a pattern: the model is held weakly for the start, and the receiver is
// watched separately for the reply, as either may be destroyed while the interactive operation is
// open.
void fillBackup(AppModel& model, SettingsStorageEnvironment& env) {
  QPointer<AppModel> weak(&model);
  env.exportProgressPercent =
      publishedBinding(model.feature<ClipboardBackupFeature>()->exportProgressPercent);
  // The done callback runs once the operation reports back and the receiver still exists. If the
  // model is already gone, the call returns without starting anything and without calling done.
  env.exportBackup = [weak](QObject* receiver, std::function<void(SettingsBackupResult)> done) {
    if (!weak) return;
    QPointer<QObject> alive(receiver);
    weak->feature<ClipboardBackupFeature>()->exportClipboardBackupInteractively(
        [alive, done](const std::expected<ClipboardBackupExportSummary,
                                          ClipboardBackupOperationError>& result) {
          if (!alive) return;
          // On success the outcome keeps its default and the count, size and bare file name are
          // filled in. On failure the numbers keep their defaults and only the outcome changes.
          SettingsBackupResult r;
          if (result) {
            r.count = result->exportedCount;
            r.fileName = QFileInfo(result->destinationPath).fileName();
            r.archiveBytes = result->archiveByteCount;
          } else {
            r.outcome = backupOutcome(result.error());
          }
          done(r);
        });
  };
  // Has three ways to finish: an error reports at once, an import that needs no age count reports
  // at once, and the rest report after a worker has counted. Each path calls done a single time,
  // so a new branch must return after calling it.
  env.importBackup = [weak](QObject* receiver, std::function<void(SettingsBackupResult)> done) {
    if (!weak) return;
    QPointer<QObject> alive(receiver);
    weak->feature<ClipboardBackupFeature>()->importClipboardBackupInteractively(
        [weak, alive, done](const std::expected<ClipboardBackupImportSummary,
                                                ClipboardBackupOperationError>& result) {
          if (!alive) return;
          SettingsBackupResult r;
          if (!result) {
            r.outcome = backupOutcome(result.error());
            done(r);
            return;
          }
          r.count = result->importedCount;
          r.skipped = result->skippedCount;
          // The model is checked again because it may have gone during the import. Counting is
          // skipped when nothing came in or when age cleanup is off, which is any value of zero or
          // below; with 12 items imported and a limit of 30 days the count goes ahead, with 0 days
          // it does not.
          if (!weak || r.count == 0 || weak->autoCleanupDays() <= 0) {
            done(r);
            return;
          }
          // What the next age cleanup will take of the history, counted on a worker.
          std::shared_ptr<persistence::ModelContainer> container = weak->modelContainer();
          // The limit and the time are read before the job is submitted, so the worker never
          // touches the model. The captured shared pointer keeps the container alive even if the
          // model goes away in the meantime.
          const int days = int(weak->autoCleanupDays());
          const QDateTime now = weak->clock().now();
          // The first function runs on the worker and opens a context of its own from the
          // container. A missing container, a context that cannot be made or a failed count all
          // give 0, so the import is still reported as a success.
          workerPool().submit(
              [container, days, now]() -> qint64 {
                if (!container) return 0;
                auto context = container->makeContext();
                if (!context) return 0;
                return ClipboardCleanup::countAgedItems(**context, days, now).value_or(0);
              },
              alive.data(),
              [r, done](qint64 aged) mutable {
                // The result was captured by value, so the lambda has to be mutable to add the
                // count before passing it on.
                r.olderThanCleanup = aged;
                done(r);
              });
        });
  };
}

// Runs once for each page built. The bindings read live values, so the struct itself needs no
// rebuilding when a setting changes.
SettingsStorageEnvironment storageEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsStorageEnvironment env;
  env.clock = &model.clock();
  env.languageChanged = &model.interfaceLanguagePreference;
  // The refresh and count callbacks below capture this reference without a weak check, so the
  // history feature must outlive the page that holds them.
  ClipboardHistoryFeature& history = model.history();
  env.usageBytes = publishedBinding(history.storageUsageBytes);
  env.itemCount = publishedBinding(history.storageItemCount);
  env.summaryLoading = publishedBinding(history.storageSummaryLoading);
  env.refreshSummary = [&history] { history.refreshStorageSummaryInBackground(); };
  env.countItemsOverLimit = [&history](qint64 limitMB, QObject* receiver,
                                       std::function<void(qint64)> done) {
    history.countItemsOverStorageLimit(limitMB, receiver, std::move(done));
  };
  using E = SettingsSaveEdit;
  // A saved setting is described by two member pointers: the model field to read and the matching
  // field of SettingsSaveEdit to write. They must name the same setting, or the page would show
  // one value and save another.
  env.maxStorageMB = savedSettingBinding<qint64>(model, &AppModel::maxStorageMB, &E::maxStorageMB);
  env.autoCleanupDays =
      savedSettingBinding<qint64>(model, &AppModel::autoCleanupDays, &E::autoCleanupDays);
  env.imageCompression = savedSettingBinding<bool>(model, &AppModel::enableImageCompression,
                                                   &E::enableImageCompression);
  fillSync(model, env);
  env.clearCloudRemoteData = [weak] {
    if (weak) weak->feature<SyncFeature>()->clearICloudRemoteData();
  };
  // The receiver goes to the lock service together with the reply, and lockOutcome turns the
  // answer into done, cancel or failure. When the model is gone there is no prompt and done is not
  // called.
  env.authenticate = [weak](const QString& reason, QObject* receiver,
                            std::function<void(SettingsActionOutcome)> done) {
    if (!weak) return;
    weak->feature<LockFeature>()->appLockService().authenticateAsDeviceOwner(
        reason, receiver,
        [done](const std::optional<AppLockError>& error) { done(lockOutcome(error)); });
  };
  // The flag only selects the focus recovery trigger sent with the request: true for the window
  // shown after a provider switch, false for one shown after a modal dialog.
  env.revealSettingsWindow = [weak](bool afterSyncSwitch) {
    if (!weak) return;
    Q_EMIT weak->events().settingsWindowRevealRequested(
        afterSyncSwitch ? SettingsWindowFocusRecoveryTrigger::SyncProviderSwitch
                        : SettingsWindowFocusRecoveryTrigger::ModalInteraction);
  };
  env.restartApplication = [weak] {
    if (weak) weak->feature<ApplicationReset>()->restartApplication();
  };
  fillBackup(model, env);
  env.resetApplication = [weak] {
    if (weak) weak->feature<ApplicationReset>()->resetApplicationAndEraseAllData();
  };
  return env;
}

// The blacklist and the icon lookup may be absent, so the callbacks fetch them at each call
// instead of keeping a pointer. When there is none, reads give an empty list or a null image and
// the other calls do nothing.
SettingsPrivacyEnvironment privacyEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsPrivacyEnvironment env;
  env.languageChanged = &model.interfaceLanguagePreference;
  // The switch reads the model but writes through the settings row, like the restart lock in the
  // startup section.
  env.masking = modelBinding<bool>(
      model, &AppModel::enableSensitiveContentMasking,
      [](AppModel& m, const bool& on) { m.settingsRow().setSensitiveContentMaskingEnabled(on); });
  env.blacklist = [weak] {
    RecordingBlacklist* list = weak ? weak->applications().blacklist() : nullptr;
    return list ? list->blacklistedApps() : QList<BlacklistApp>();
  };
  // Connects to the list that exists at the time of the call; with no list yet, nothing is
  // connected and a later one is not picked up. Qt drops the connection when the context object is
  // destroyed.
  env.observeBlacklist = [weak](QObject* context, std::function<void()> handler) {
    if (RecordingBlacklist* list = weak ? weak->applications().blacklist() : nullptr)
      QObject::connect(list, &RecordingBlacklist::blacklistedAppsChanged, context, handler);
  };
  // The argument of done has three meanings: nullopt when no application was chosen, an empty
  // string when it was added, and otherwise a text for the user saying why it was not added.
  env.addApplication = [weak](QObject* receiver, std::function<void(std::optional<QString>)> done) {
    if (!weak) return;
    QPointer<QObject> alive(receiver);
    weak->applications().addAppToBlacklistFromOpenPanel([alive, done](bool added, bool chosen) {
      if (!alive) return;
      if (!chosen) {
        done(std::nullopt);
        return;
      }
      done(added ? QString()
                 : AppLocalization::currentString(QStringLiteral(
                       "未添加：这个文件无法读取、不是应用、是 Olvu 本身，或应用已在列表中。")));
    });
  };
  env.removeApplication = [weak](const QString& bundleId) {
    if (RecordingBlacklist* list = weak ? weak->applications().blacklist() : nullptr)
      list->remove(bundleId);
  };
  // The icon callbacks work as a set. This one returns only what is cached, loadIcon asks for the
  // icon and drops the return value, and observeIcons lets the page read the cache again on a
  // render tick.
  env.cachedIcon = [weak](const QString& bundleId) {
    ApplicationIconLookup* icons = weak ? weak->applications().iconLookup() : nullptr;
    return icons ? icons->cachedAppIcon(bundleId) : QImage();
  };
  env.loadIcon = [weak](const QString& bundleId) {
    if (ApplicationIconLookup* icons = weak ? weak->applications().iconLookup() : nullptr)
      icons->appIcon(bundleId, {}, true, icons, {});
  };
  env.observeIcons = [weak](QObject* context, std::function<void()> handler) {
    if (ApplicationIconLookup* icons = weak ? weak->applications().iconLookup() : nullptr)
      QObject::connect(icons, &ApplicationIconLookup::renderTick, context, handler);
  };
  return env;
}

// Returns the untranslated source title. Actions without a case give an empty string, which the
// list of refused shortcuts relies on to leave them out, so an action added to the enum stays
// unlisted until it gets a case here.
QString globalShortcutTitle(GlobalHotKeyAction action) {
  switch (action) {
  case GlobalHotKeyAction::QuickPaste:
    return QStringLiteral("快速粘贴窗口");
  case GlobalHotKeyAction::FullscreenClipboard:
    return QStringLiteral("全屏剪贴板");
  case GlobalHotKeyAction::Stack:
    return QStringLiteral("粘贴栏");
  case GlobalHotKeyAction::Screenshot:
    return QStringLiteral("截图");
  case GlobalHotKeyAction::Note:
    return QStringLiteral("便笺");
  case GlobalHotKeyAction::RecentApplications:
    return QStringLiteral("近期应用列表");
  default:
    return {};
  }
}

// Null when the model is gone or file search is not installed. Callers ask again on each use, so a
// callback made before the installer exists works once it does.
FileSearchScopes* fileSearchScopes(const QPointer<AppModel>& model) {
  FileSearchInstaller* search = model ? model->applications().fileSearch() : nullptr;
  return search ? &search->scopes() : nullptr;
}

// Adds the file search part of the authorization page. The page deals in paths, ids and a
// whole-disk flag, and the scopes object behind it holds the directories and the mode.
void fillFileSearch(AppModel& model, SettingsAuthorizationEnvironment& env) {
  QPointer<AppModel> weak(&model);
  env.searchesWholeDisk = {
      [weak] {
        // With no scopes object the switch reads as whole disk, while the access check below reads
        // as not granted. The two defaults are independent, so changing one does not change the
        // other.
        FileSearchScopes* scopes = fileSearchScopes(weak);
        return !scopes || scopes->fileSearchScopeMode() == FileSearchScopeMode::fullDiskAccess;
      },
      [weak](const bool& whole) {
        if (FileSearchScopes* scopes = fileSearchScopes(weak))
          scopes->setFileSearchScopeMode(whole ? FileSearchScopeMode::fullDiskAccess
                                               : FileSearchScopeMode::accessibleDirectories);
      },
      {&model.fileSearchScopeModeRaw}};
  env.canAccessFullDisk = [weak] {
    FileSearchScopes* scopes = fileSearchScopes(weak);
    return scopes && scopes->canAccessFullDiskForSearch();
  };
  // The access request comes first and the guide second. The guide depends on the model alone, so
  // it is shown even when file search is not installed.
  env.requestFullDiskAccess = [weak](std::optional<QRect> frame) {
    if (FileSearchScopes* scopes = fileSearchScopes(weak)) scopes->requestFullDiskAccessForSearch();
    if (weak)
      weak->pasteAutomation().presentPermissionGuide(int(SettingsPermissionKind::FullDiskAccess),
                                                     frame);
  };
  // Builds the list afresh on each call. The unavailable ids are fetched once as a set, and each
  // folder is then flagged by whether its id is in it, so a folder that has disappeared stays
  // listed but marked.
  env.folders = [weak] {
    QList<SettingsSearchFolder> folders;
    if (FileSearchScopes* scopes = fileSearchScopes(weak)) {
      const QSet<QUuid> gone = scopes->unavailableFileSearchDirectories();
      for (const SearchableDirectoryBookmark& b : scopes->fileSearchDirectories())
        folders.append({b.id, b.displayPath, gone.contains(b.id)});
    }
    return folders;
  };
  // These are addresses taken now, not looked up later. If the scopes do not exist while the
  // environment is built, the list of sources stays empty and the page gets no notice of folder
  // changes through it.
  if (FileSearchScopes* scopes = fileSearchScopes(weak))
    env.foldersChanged = {&scopes->fileSearchDirectories,
                          &scopes->unavailableFileSearchDirectories};
  // Returns nullopt both for a cancelled dialog and for a missing model. If several folders come
  // back, only the first is used.
  env.chooseFolder = [weak]() -> std::optional<QString> {
    if (!weak) return std::nullopt;
    ModalDialogs::OpenFoldersRequest request;
    request.directory = QDir::homePath();
    request.prompt = weak->localizedString(QStringLiteral("添加目录"));
    const QStringList chosen = weak->quickPastePanel().modalDialogs().chooseFolders(request);
    // Sent before the result is examined, so the settings window is asked for again after a cancel
    // as well as after a choice.
    Q_EMIT weak->events().settingsWindowRevealRequested();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.front();
  };
  // An empty string means there is nothing to report; any other text is an error for the user.
  // Empty is also returned when no scopes object exists.
  env.addFolder = [weak](const QString& path) -> QString {
    // The folder may have gone between the dialog and now: nothing is added then.
    if (!QFileInfo(path).isDir())
      return AppLocalization::currentString(QStringLiteral("这个目录已不存在，未添加。"));
    if (FileSearchScopes* scopes = fileSearchScopes(weak)) {
      // Tells a refused duplicate from a real failure: when adding fails but the folder is already
      // listed, no error is shown. Paths are compared after cleaning, so /data/x/../docs matches
      // /data/docs, but cleaning works on the text alone and does not resolve symbolic links.
      const bool listed = std::ranges::any_of(
          scopes->fileSearchDirectories(), [&path](const SearchableDirectoryBookmark& b) {
            return QDir::cleanPath(b.displayPath) == QDir::cleanPath(path);
          });
      if (!scopes->addFileSearchDirectory(path) && !listed)
        return AppLocalization::currentString(QStringLiteral("无法读取这个目录，未添加。"));
    }
    return {};
  };
  env.removeFolder = [weak](const QUuid& id) {
    if (FileSearchScopes* scopes = fileSearchScopes(weak)) scopes->removeFileSearchDirectory(id);
  };
}

// Gathers permission checks, requests and the list of refused shortcuts. The checks are functions
// rather than stored flags, so the page can ask again after the user has changed something in the
// system.
SettingsAuthorizationEnvironment authorizationEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsAuthorizationEnvironment env;
  env.clock = &model.clock();
  env.languageChanged = &model.interfaceLanguagePreference;
  // The lambdas below hold the address of this object, not of the model, and have no weak check,
  // so the permission service must outlive the page.
  const PermissionService& permissions = sessionPermissions(model);
  env.canPostKeys = [permissions = &permissions] {
    return permissions->isGranted(SystemPermission::PostKeyEvents);
  };
  env.canCaptureScreen = [permissions = &permissions] {
    return permissions->isGranted(SystemPermission::ScreenCapture);
  };
  env.canListenToKeys = [permissions = &permissions] {
    return permissions->isGranted(SystemPermission::ListenToKeys);
  };
  env.requestPasteAutomationPermission = [weak](std::optional<QRect> frame) {
    if (weak) weak->pasteAutomation().requestPermission(frame);
  };
  env.presentGuide = [weak](SettingsPermissionKind kind, std::optional<QRect> frame) {
    if (weak) weak->pasteAutomation().presentPermissionGuide(int(kind), frame);
  };
  env.restartApplication = [weak] {
    if (weak) weak->feature<ApplicationReset>()->restartApplication();
  };
  // The argument is ignored: whichever value the page passes, the settings are applied again and
  // the current permission decides.
  env.rearmPetTypingMonitors = [weak](bool) {
    // Re-applying the pet's settings installs or removes its typing monitors by what the
    // session allows now.
    if (DesktopPetFeature* pet = weak ? weak->feature<DesktopPetFeature>() : nullptr)
      pet->applyDesktopPetSettings();
  };
  env.refreshSelectedTextMonitoring = [weak] {
    if (SelectedTextCopyFeature* copy = weak ? weak->feature<SelectedTextCopyFeature>() : nullptr)
      copy->refreshSelectedTextCopyMonitoring();
  };
  // Actions without a title are skipped, so the list can be shorter than the set of refused
  // actions: two refused with one untitled gives one entry.
  env.refusedShortcutTitles = [weak] {
    QStringList titles;
    if (!weak) return titles;
    for (GlobalHotKeyAction action : weak->hotKeys().unregisteredHotKeyActions())
      if (const QString title = globalShortcutTitle(action); !title.isEmpty()) titles.append(title);
    return titles;
  };
  // Watches the same published value that refusedShortcutTitles reads, which lets the page rebuild
  // the titles when it changes.
  env.refusedShortcutsChanged = {&model.hotKeys().unregisteredHotKeyActions};
  // Only writes the pending destination. The string must equal the raw value of the shortcuts
  // page, since nothing here checks it.
  env.openShortcutsPage = [weak] {
    if (weak) weak->pendingSettingsNavigationDestinationRawValue.set(QStringLiteral("shortcuts"));
  };
  fillFileSearch(model, env);
  return env;
}

SettingsAboutEnvironment aboutEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsAboutEnvironment env;
  env.languageChanged = &model.interfaceLanguagePreference;
  // Computed once while the environment is built, so the application version has to be set before
  // the page is created.
  env.versionText =
      SettingsAboutTexts::versionDisplayText(QCoreApplication::applicationVersion(), std::nullopt);
  // Text and address are joined by a line break into one text payload, so the receiving side gets
  // a single piece of text rather than a separate link.
  env.share = [weak](const QString& text, const QUrl& address) {
    if (!weak) return;
    SharePayload payload;
    payload.kind = SharePayload::Kind::Text;
    payload.text = text + QLatin1Char('\n') + address.toString();
    weak->quickPastePanel().sharePayload(payload);
  };
  env.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  env.showWelcomeWindow = [] {
    NotificationCenter::defaultCenter().post(Notifications::kOpenFirstLaunchOnboarding);
  };
  // The weak pointer is checked after the dialog, as the model may go while it is open. The window
  // is asked for again whatever the user chose, and the path is returned unchanged.
  env.chooseDiagnosticsDestination = [weak](const QString& name) {
    const QString chosen = chooseDiagnosticPackageDestination(QApplication::activeWindow(), name);
    if (weak) Q_EMIT weak->events().settingsWindowRevealRequested();
    return chosen;
  };
  // Passes the destination path or error on in the same shape, but reduces the error to its
  // description, as the page takes plain strings.
  env.exportDiagnostics = [](const QString& destination, QObject* receiver,
                             std::function<void(std::expected<QString, QString>)> done) {
    DiagnosticPackage::exportAsync(destination, receiver,
                                   [done](std::expected<QString, Error> result) {
                                     if (result)
                                       done(*result);
                                     else
                                       done(std::unexpected(result.error().description));
                                   });
  };
  env.reveal = [weak](const QString& path) {
    if (weak) weak->previews().fileManager().reveal(path);
  };
  // Creates the folder if it is missing and returns it without waiting for the removal of old
  // packages. That job has no page behind it, so the application object is its reply context and
  // its result is dropped.
  env.mailPackageFolder = [] {
    const QString folder = QDir(AppPaths::caches()).filePath(QStringLiteral("diagnostics"));
    QDir().mkpath(folder);
    // Packages made for earlier mails go once they are a day old.
    workerPool().submit(
        [folder] {
          return SettingsAboutTexts::removeStaleMailPackages(folder, QDateTime::currentDateTime());
        },
        qApp, [](int) {});
    return folder;
  };
  // Started detached, so the program keeps running after this application quits. The return value
  // says whether it started, not how it ended.
  env.startProgram = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  env.findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); };
  env.beep = [] { QApplication::beep(); };
  env.now = [] { return QDateTime::currentDateTime(); };
  return env;
}

// Setters look the pet feature up on each write and drop the change when it is missing. Reads come
// from the model, so the page can show the stored values without it.
SettingsDesktopPetEnvironment desktopPetEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsDesktopPetEnvironment env;
  env.languageChanged = &model.interfaceLanguagePreference;
  const auto pet = [](AppModel& m) { return m.feature<DesktopPetFeature>(); };
  using M = AppModel;
  using F = DesktopPetFeature;
  // Pairs a published model field for reading with a feature setter for writing. The outer lambda
  // may capture by reference because it is used only inside this function; the inner one is stored
  // in the binding and therefore copies the pet lookup and the setter pointer.
  const auto bindBool = [&](Published<bool> M::*value, void (F::*set)(bool)) {
    return modelBinding<bool>(model, value, [pet, set](AppModel& m, const bool& v) {
      if (F* f = pet(m)) (f->*set)(v);
    });
  };
  // A pet sent away for a while is not on: the switch says so, and turning it on ends the hide.
  env.enabled = SettingsBinding<bool>{
      [weak] { return weak && weak->enableDesktopPet() && !weak->desktopPetHiddenUntil(); },
      [weak, pet](const bool& v) {
        if (F* f = weak ? pet(*weak) : nullptr) f->setDesktopPetEnabled(v);
      },
      {&model.enableDesktopPet, &model.desktopPetHiddenUntil}};
  env.reactsToClipboard =
      bindBool(&M::desktopPetReactsToClipboard, &F::setDesktopPetReactsToClipboard);
  env.autoHideAtEdge = bindBool(&M::desktopPetAutoHideAtEdge, &F::setDesktopPetAutoHideAtEdge);
  env.followsKeyboard = bindBool(&M::desktopPetFollowsKeyboard, &F::setDesktopPetFollowsKeyboard);
  env.clickToPaste = bindBool(&M::desktopPetClickToPaste, &F::setDesktopPetClickToPaste);
  env.doubleClickOpensQuickPaste = bindBool(&M::desktopPetDoubleClickOpensQuickPaste,
                                            &F::setDesktopPetDoubleClickOpensQuickPaste);
  env.crown = bindBool(&M::desktopPetSuperFansCrownEnabled, &F::setDesktopPetSuperFansCrownEnabled);
  env.eyeExpression = modelBinding<QString>(model, &M::desktopPetEyeExpressionRawValue,
                                            [pet](AppModel& m, const QString& v) {
                                              if (F* f = pet(m)) f->setDesktopPetEyeExpression(v);
                                            });
  env.tintColor =
      modelBinding<QString>(model, &M::desktopPetTintColor, [pet](AppModel& m, const QString& v) {
        if (F* f = pet(m)) f->setDesktopPetTintColor(v);
      });
  // Opacity is passed on as a whole number and scale, below, as a floating-point one; both go to
  // the feature as given, with no clamping at this point.
  env.opacity =
      modelBinding<qint64>(model, &M::desktopPetOpacity, [pet](AppModel& m, const qint64& v) {
        if (F* f = pet(m)) f->setDesktopPetOpacity(v);
      });
  env.scale = modelBinding<double>(model, &M::desktopPetScale, [pet](AppModel& m, const double& v) {
    if (F* f = pet(m)) f->setDesktopPetScale(v);
  });
  env.resetPosition = [weak, pet] {
    if (F* f = weak ? pet(*weak) : nullptr) f->resetDesktopPetPosition();
  };
  return env;
}

} // namespace

// Returns a widget created with new and without a parent, so the caller has to place it in a
// layout or give it a parent that will delete it.
QWidget* makeSettingsStartupSection(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsStartupEnvironment env;
  env.launchAtLogin =
      modelBinding<bool>(model, &AppModel::launchAtLogin, [](AppModel& m, const bool& on) {
        m.launchAtLoginController().setLaunchAtLoginEnabled(on);
      });
  // The empty setter makes this binding and the error below read-only. They show what the model
  // holds, while the switch above hands its change to the launch controller.
  env.launchAtLoginRequiresApproval =
      modelBinding<bool>(model, &AppModel::launchAtLoginRequiresApproval, {});
  env.launchAtLoginError =
      modelBinding<std::optional<QString>>(model, &AppModel::launchAtLoginErrorMessage, {});
  env.lockOnSystemRestart = modelBinding<bool>(
      model, &AppModel::lockQuickPasteOnSystemRestart, [](AppModel& m, const bool& on) {
        m.settingsRow().setLockQuickPasteOnSystemRestartEnabled(on);
      });
  env.refreshLaunchAtLoginStatus = [weak] {
    if (weak) weak->launchAtLoginController().refreshStatus();
  };
  env.openLaunchAtLoginSettings = [weak] {
    if (weak) weak->launchAtLoginController().openLoginItemsSettings();
  };
  return new SettingsStartupSection(std::move(env));
}

// Stores factories and builds no page yet. The features that an environment dereferences, such as
// sync and backup for the storage page, must therefore exist when the page is first opened, not
// when this runs.
void registerSettingsDataPages(AppModel& model, SettingsPageRegistry& pages) {
  QPointer<AppModel> weak(&model);
  // Returns null once the model is gone, so whoever runs the factory has to accept a missing page.
  // The same holds for the factories below.
  pages.set(SettingsDestination::Storage, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsStorageView>(storageEnvironment(*weak));
  });
  // The Apps destination opens the privacy view, which holds both the masking switch and the list
  // of excluded applications.
  pages.set(SettingsDestination::Apps, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsPrivacyView>(privacyEnvironment(*weak));
  });
  pages.set(SettingsDestination::Authorization, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsAuthorizationView>(authorizationEnvironment(*weak));
  });
  pages.set(SettingsDestination::About, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsAboutView>(aboutEnvironment(*weak));
  });
  pages.set(SettingsDestination::DesktopPet, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsDesktopPetView>(desktopPetEnvironment(*weak));
  });
}

} // namespace olvu
