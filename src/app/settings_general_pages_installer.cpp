/*
 * Builds the bindings behind the General, Shortcuts and Search settings pages and registers a
 * maker for each page. A maker is a closure that runs later, so the bindings are assembled at that
 * moment, not at registration. Controls read the model's published values, while their writes go
 * to the part in charge, such as the hot keys, paste automation, the panel flows, the updates
 * feature or the settings row. Most closures hold the model or the feature through a QPointer and
 * fall back to an empty or neutral answer once it is gone.
 */
#include "app/settings_general_pages_installer.h"

#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/interface_language.h"
#include "app/paste_automation.h"
#include "app/session_permissions.h"
#include "app/settings_data_pages_installer.h"
#include "app/settings_model_binding.h"
#include "app/settings_row_writer.h"
#include "features/updates/updates_feature.h"
#include "model/default_shortcuts.h"
#include "platform/permission_service.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "settings/pages/settings_general_view.h"
#include "settings/pages/settings_search_view.h"
#include "settings/pages/settings_shortcuts_view.h"
#include "settings/settings_save.h"
#include "settings/shell/settings_page_registry.h"

#include <QPointer>

namespace olvu {
namespace {

// Ties one shortcut field to its published value and its hot-key setter through member pointers,
// so that a row is one table entry. The field string is also a key: the default label is looked up
// by it, and desktopRefusedFields reports fields by name, so the spelling has to agree. For
// instance "noteShortcut" with global true gives a Global row that reads noteShortcut and writes
// through setNoteShortcut.
SettingsShortcutRowBinding shortcutRow(AppModel& model, const char* field, const char* title,
                                       const char* symbol, Published<QString> AppModel::*value,
                                       ShortcutChangeResult (AppHotKeys::*set)(const QString&),
                                       bool global) {
  QPointer<AppModel> weak(&model);
  SettingsShortcutRowBinding row;
  row.field = QString::fromLatin1(field);
  // Titles hold Chinese text and need UTF-8 decoding; the field and symbol names are plain ASCII,
  // for which Latin-1 is enough.
  row.title = QString::fromUtf8(title);
  row.systemImage = QString::fromLatin1(symbol);
  row.defaultLabel = AppHotKeys::defaultLabel(row.field);
  row.context = global ? KeyMappingContext::Global : KeyMappingContext::InApp;
  row.get = [weak, value] { return weak ? (weak.data()->*value)() : QString(); };
  // The setter's result goes back to the row unchanged; with the model gone nothing is written and
  // the result is empty.
  row.set = [weak, set](const QString& label) -> ShortcutChangeResult {
    if (!weak) return std::nullopt;
    return (weak->hotKeys().*set)(label);
  };
  // Taken from the same member pointer as get, so the row listens to exactly the value it reads.
  row.changed = &(model.*value);
  return row;
}

// The rows of the shortcuts that work everywhere.
QList<SettingsShortcutRowBinding> globalShortcutRows(AppModel& model) {
  using H = AppHotKeys;
  using M = AppModel;
  return {
      shortcutRow(model, "pasteShortcut", "快速粘贴窗口", "bolt.fill", &M::pasteShortcut,
                  &H::setPasteShortcut, true),
      shortcutRow(model, "fullscreenClipboardShortcut", "全屏剪贴板", "rectangle.expand.vertical",
                  &M::fullscreenClipboardShortcut, &H::setFullscreenClipboardShortcut, true),
      shortcutRow(model, "stackShortcut", "粘贴栏", "sidebar.right", &M::stackShortcut,
                  &H::setStackShortcut, true),
      shortcutRow(model, "screenshotShortcut", "截图", "camera.viewfinder", &M::screenshotShortcut,
                  &H::setScreenshotShortcut, true),
      shortcutRow(model, "noteShortcut", "便笺", "note.text", &M::noteShortcut, &H::setNoteShortcut,
                  true),
      shortcutRow(model, "recentApplicationsShortcut", "近期应用列表", "macwindow.on.rectangle",
                  &M::recentApplicationsShortcut, &H::setRecentApplicationsShortcut, true),
  };
}

// The rows of the shortcuts inside the QuickPaste panel.
QList<SettingsShortcutRowBinding> panelShortcutRows(AppModel& model) {
  using H = AppHotKeys;
  using M = AppModel;
  // These rows take the InApp context. The list is also what panelAlreadyDefault walks, so a row
  // added here joins that check.
  return {
      shortcutRow(model, "quickPasteCopyShortcut", "复制", "doc.on.doc", &M::quickPasteCopyShortcut,
                  &H::setQuickPasteCopyShortcut, false),
      shortcutRow(model, "quickPasteDownloadShortcut", "下载", "square.and.arrow.down",
                  &M::quickPasteDownloadShortcut, &H::setQuickPasteDownloadShortcut, false),
      shortcutRow(model, "quickPastePasteFileNameShortcut", "粘贴文件名", "tag",
                  &M::quickPastePasteFileNameShortcut, &H::setQuickPastePasteFileNameShortcut,
                  false),
      shortcutRow(model, "quickPastePasteFilePathShortcut", "粘贴路径", "arrow.turn.down.right",
                  &M::quickPastePasteFilePathShortcut, &H::setQuickPastePasteFilePathShortcut,
                  false),
      shortcutRow(model, "quickPasteCopyFilePathShortcut", "复制路径", "doc.on.doc",
                  &M::quickPasteCopyFilePathShortcut, &H::setQuickPasteCopyFilePathShortcut, false),
      shortcutRow(model, "quickPasteRevealInFinderShortcut", "在 Finder 中打开", "folder",
                  &M::quickPasteRevealInFinderShortcut, &H::setQuickPasteRevealInFinderShortcut,
                  false),
      shortcutRow(model, "quickPasteToggleFavoriteShortcut", "收藏", "star",
                  &M::quickPasteToggleFavoriteShortcut, &H::setQuickPasteToggleFavoriteShortcut,
                  false),
      shortcutRow(model, "quickPasteEditShortcut", "编辑", "pencil", &M::quickPasteEditShortcut,
                  &H::setQuickPasteEditShortcut, false),
      shortcutRow(model, "quickPasteOCRShortcut", "OCR 识别", "text.viewfinder",
                  &M::quickPasteOCRShortcut, &H::setQuickPasteOCRShortcut, false),
      shortcutRow(model, "quickPasteDeleteShortcut", "删除", "trash", &M::quickPasteDeleteShortcut,
                  &H::setQuickPasteDeleteShortcut, false),
      shortcutRow(model, "quickPasteShareShortcut", "分享", "square.and.arrow.up",
                  &M::quickPasteShareShortcut, &H::setQuickPasteShareShortcut, false),
  };
}

// The fields the desktop refused, those refused at start-up included.
QStringList desktopRefusedFields(AppModel& model) {
  QStringList fields = model.hotKeys().desktopRefusedFields();
  // A label refused at start-up stays stored; its row carries the same note.
  const QStringList names = AppHotKeys::fieldNames();
  for (GlobalHotKeyAction action : model.hotKeys().unregisteredHotKeyActions()) {
    // Translates an action to the field of its row, spelled as in globalShortcutRows. A new global
    // shortcut needs an entry here, since an action without one is skipped. Built once, on the
    // first pass through the loop.
    static const QHash<GlobalHotKeyAction, QString> byAction{
        {GlobalHotKeyAction::QuickPaste, QStringLiteral("pasteShortcut")},
        {GlobalHotKeyAction::FullscreenClipboard, QStringLiteral("fullscreenClipboardShortcut")},
        {GlobalHotKeyAction::Stack, QStringLiteral("stackShortcut")},
        {GlobalHotKeyAction::Screenshot, QStringLiteral("screenshotShortcut")},
        {GlobalHotKeyAction::Note, QStringLiteral("noteShortcut")},
        {GlobalHotKeyAction::RecentApplications, QStringLiteral("recentApplicationsShortcut")},
    };
    // A field can come from both sources, so it is added only when absent: with Note unregistered
    // and noteShortcut already listed, the result keeps a single noteShortcut.
    if (byAction.contains(action) && !fields.contains(byAction[action]))
      fields.append(byAction[action]);
  }
  return fields;
}

SettingsShortcutBindings shortcutBindings(AppModel& model) {
  SettingsShortcutBindings b;
  b.global = globalShortcutRows(model);
  b.panel = panelShortcutRows(model);
  QPointer<AppModel> weak(&model);
  b.restoreGlobal = [weak] {
    return weak ? weak->hotKeys().restoreDefaultGlobalShortcuts() : QStringList();
  };
  b.restorePanel = [weak] {
    return weak ? weak->hotKeys().restoreDefaultQuickPastePanelShortcuts() : QStringList();
  };
  // Copied into the closure by value because b leaves this function; the rows' getters still read
  // the live model, so the check is current at each call.
  const QList<SettingsShortcutRowBinding> panelRows = b.panel;
  b.panelAlreadyDefault = [weak, panelRows] {
    // The preview shortcut has no row in the panel list, so it is compared separately. One
    // differing label is enough for false, and so is a missing model.
    if (!weak || weak->quickPastePreviewShortcut() != DefaultShortcut::quickPastePreview())
      return false;
    for (const SettingsShortcutRowBinding& row : panelRows)
      if (row.get() != row.defaultLabel) return false;
    return true;
  };
  b.desktopRefusedFields = [weak] { return weak ? desktopRefusedFields(*weak) : QStringList(); };
  // These are the two lists that desktopRefusedFields merges; a change in either can alter the
  // notes.
  b.notesChanged = {&model.hotKeys().desktopRefusedFields,
                    &model.hotKeys().unregisteredHotKeyActions};
  return b;
}

SettingsUpdateBindings updateBindings(AppModel& model) {
  // Dereferenced without a check: the model must already have its UpdatesFeature when the General
  // page is built.
  UpdatesFeature& updates = *model.feature<UpdatesFeature>();
  QPointer<UpdatesFeature> weak(&updates);
  SettingsUpdateBindings u;
  u.phase = [weak] { return weak ? weak->olvuAppUpdatePhase() : OlvuAppUpdatePhase::idle(); };
  u.allowsAutomaticDownloads = [weak] {
    return weak && weak->olvuAppUpdateAllowsAutomaticDownloads();
  };
  u.canCheckForUpdates = [weak] { return weak && weak->olvuAppUpdateCanCheckForUpdates(); };
  u.automaticDownloads =
      publishedBinding<bool>(updates.olvuAppUpdateAutomaticallyDownloads, [weak](const bool& on) {
        // Writing the value already in force stops here, so neither the updater nor the reminder
        // schedule is touched.
        if (!weak || on == weak->olvuAppUpdateAutomaticallyDownloads()) return;
        if (OlvuUpdateController* controller = weak->olvuAppUpdateController())
          controller->updater().setAutomaticallyDownloadsUpdates(on);
        // The refreshes follow the updater's change so that they work from the new choice; they
        // run even when there is no controller.
        weak->refreshOlvuAppUpdateAvailability();
        weak->scheduleOlvuAppUpdateReminderRefresh();
      });
  u.checkForUpdates = [weak] {
    if (!weak) return;
    if (OlvuUpdateController* controller = weak->olvuAppUpdateController())
      controller->checkForUpdates();
    weak->refreshOlvuAppUpdateAvailability();
  };
  // Installs what was downloaded; it never starts a download of its own.
  u.installReadyUpdate = [weak] {
    if (weak) weak->installReadyOlvuAppUpdate();
  };
  // The automatic-downloads switch is left out because its publishedBinding already carries its
  // own change source.
  u.changed = {&updates.olvuAppUpdatePhase, &updates.olvuAppUpdateAllowsAutomaticDownloads,
               &updates.olvuAppUpdateCanCheckForUpdates};
  return u;
}

SettingsSearchBindings searchBindings(AppModel& model) {
  using E = SettingsSaveEdit;
  SettingsSearchBindings s;
  s.order = modelBinding<QuickPasteSearchModeOrder>(
      model, &AppModel::quickPasteSearchModeOrder,
      [](AppModel& m, const QuickPasteSearchModeOrder& order) {
        // The order is written through the panel's flows, so without them a change made here does
        // nothing.
        if (QuickPastePanelFlows* flows = m.quickPasteData().panelFlows())
          flows->searchModes().setQuickPasteSearchModeOrder(order);
      });
  // The file-content and OCR settings go through the shared save. Each write builds an edit with
  // one field set: changing the indexed file size to 20 fills maxIndexedFileSizeMB alone, and the
  // other settings keep the model's values.
  s.fileContentSearch = savedSettingBinding<bool>(model, &AppModel::enableFileContentSearch,
                                                  &E::enableFileContentSearch);
  s.maxIndexedFileSizeMB =
      savedSettingBinding<qint64>(model, &AppModel::maxIndexedFileSizeMB, &E::maxIndexedFileSizeMB);
  s.ocrSearch = savedSettingBinding<bool>(model, &AppModel::enableOCRSearch, &E::enableOCRSearch);
  s.maxOCRImageSizeMB =
      savedSettingBinding<qint64>(model, &AppModel::maxOCRImageSizeMB, &E::maxOCRImageSizeMB);
  s.maxOCRPDFPageCount =
      savedSettingBinding<qint64>(model, &AppModel::maxOCRPDFPageCount, &E::maxOCRPDFPageCount);
  s.translationTarget =
      modelBinding<AppInterfaceLanguage>(model, &AppModel::screenshotTranslationTargetLanguage,
                                         [](AppModel& m, const AppInterfaceLanguage& l) {
                                           m.language().setScreenshotTranslationTarget(l);
                                         });
  return s;
}

SettingsGeneralEnvironment generalEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsGeneralEnvironment env;
  env.clock = &model.clock();
  env.languageChanged = &model.interfaceLanguagePreference;
  env.language = modelBinding<AppInterfaceLanguage>(
      model, &AppModel::interfaceLanguagePreference,
      [](AppModel& m, const AppInterfaceLanguage& l) { m.language().setPreference(l); });
  env.pasteDestinationMode = modelBinding<PasteDestinationMode>(
      model, &AppModel::pasteDestinationMode, [](AppModel& m, const PasteDestinationMode& mode) {
        m.pasteAutomation().setDestinationMode(mode);
      });
  const PermissionService& permissions = sessionPermissions(model);
  // Captures the service's address rather than a copy, and asks it at each call instead of storing
  // an answer when the page is built.
  env.canPostKeys = [permissions = &permissions] {
    return permissions->isGranted(SystemPermission::PostKeyEvents);
  };
  env.requestPasteAutomationPermission = [weak](std::optional<QRect> frame) {
    if (weak) weak->pasteAutomation().requestPermission(frame);
  };
  // Sound, volume and delayed deletion each have a setter that stores one field, apart from the
  // shared save that the Search page uses.
  env.sound =
      modelBinding<bool>(model, &AppModel::enableQuickPasteSound, [](AppModel& m, const bool& on) {
        m.settingsRow().setQuickPasteSoundEnabled(on);
      });
  env.soundVolume = modelBinding<qint64>(
      model, &AppModel::quickPasteSoundVolume,
      [](AppModel& m, const qint64& v) { m.settingsRow().setQuickPasteSoundVolume(v); });
  env.delayedDeletion = modelBinding<bool>(
      model, &AppModel::enableDelayedClipboardDeletion,
      [](AppModel& m, const bool& on) { m.settingsRow().setDelayedClipboardDeletionEnabled(on); });
  env.updates = updateBindings(model);
  env.confirmQuit = [weak] {
    if (!weak) return;
    if (QuickPastePanelFlows* flows = weak->quickPasteData().panelFlows())
      flows->confirmQuickPasteQuit();
  };
  // Gives null once the model is gone, so the view has to accept a missing section.
  env.makeStartupSection = [weak]() -> QWidget* {
    return weak ? makeSettingsStartupSection(*weak) : nullptr;
  };
  // The empty write function makes this binding read-only: modelBinding skips a write that has no
  // target.
  env.saveFailed = modelBinding<bool>(model, &AppModel::settingsSaveFailed, {});
  return env;
}

} // namespace

void registerSettingsGeneralPages(AppModel& model, SettingsPageRegistry& pages) {
  QPointer<AppModel> weak(&model);
  // The makers capture a weak pointer because they may run long after registration; a null result
  // means that the model has gone and no page was built.
  pages.set(SettingsDestination::General, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsGeneralView>(generalEnvironment(*weak));
  });
  pages.set(SettingsDestination::Shortcuts, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsShortcutsView>(shortcutBindings(*weak), &weak->clock(),
                                                   &weak->interfaceLanguagePreference);
  });
  pages.set(SettingsDestination::Search, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsSearchView>(searchBindings(*weak),
                                                &weak->interfaceLanguagePreference);
  });
}

} // namespace olvu
