#pragma once

#include "diagnostics/disk_space_monitor.h"
#include "features/history/clipboard_monitor_port.h"
#include "foundation/error.h"
#include "model/sync_provider.h"
#include "store/store_bootstrap.h"

#include <QPointF>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace olvu {

class Clock;
class CloudMirror;
class FileManager;
class GlobalHotKeys;
class GlobalPointerMonitor;
class HotKeyTargets;
class KeySynthesizer;
class LoginItemService;
class LoginPasswordChecker;
class LoginPasswordPresenceProbe;
class OlvuFeatures;
class PanelWindowSystem;
class Pasteboard;
class PasswordPrompt;
class PermissionService;
class Preferences;
class QuickLookPanel;
class Screens;
class SecretStore;
class SystemWakeNotifier;
class Updater;
class Workspace;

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
  // What the session allows (none: the X11 session's own answer). The settings pages, the
  // permission guide and the paste gate all ask it.
  const PermissionService* permissions = nullptr;
  // The app lock's password dialog and login check, and the secret store (none: the lock
  // cannot prompt, the keychain has no backend).
  PasswordPrompt* passwordPrompt = nullptr;
  LoginPasswordChecker* loginPasswordChecker = nullptr;
  // Whether the account has a usable login password (none: never known to be missing).
  LoginPasswordPresenceProbe* loginPasswordPresence = nullptr;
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

// The standard environment pieces of the running app.
AppModelEnvironment defaultAppModelEnvironment(Workspace& workspace, Screens& screens,
                                               ClipboardMonitorPort& monitor,
                                               OlvuFeatures& features);

} // namespace olvu
