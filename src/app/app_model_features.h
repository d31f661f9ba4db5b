#pragma once

#include "quickpaste/data/quick_paste_lock_policy.h"
#include "model/app_settings.h"
#include "model/clipboard_snapshot.h"
#include "platform/workspace.h"

#include <QDateTime>

#include <chrono>

namespace olvu {

class AppModel;

// The operations of the app model that feature areas supply (panels, hot keys, pet, stack,
// ingest, search, sync presentation, updates). The model calls them at fixed points of its
// construction, start-up task, warm-up, refresh observers and the road of a copy; until a
// feature area exists, its operation does nothing here. Every call runs on the GUI thread.
class AppModelFeatures {
public:
  virtual ~AppModelFeatures() = default;

  // Construction: services, then the start-up calls, then the service callbacks.
  virtual void createServices(AppModel&) {}
  virtual void createScreenshotServices(AppModel&) {}
  // The model holds its store now (services are created before it does).
  virtual void storeAttached(AppModel&) {}
  virtual bool shouldInstallDefaultQuickPasteSeedContent(AppModel&) { return false; }
  virtual void loadQuickPasteUsageOrder(AppModel&) {}
  virtual void reloadQuickPasteCustomCategories(AppModel&) {}
  virtual void installDefaultQuickPasteSeedContentIfNeeded(AppModel&, bool /*shouldInstall*/) {}
  virtual void loadStoredRecentAppCollections(AppModel&, const AppSettings&) {}
  virtual void refreshBlacklistApps(AppModel&) {}
  virtual void configureHotKey(AppModel&) {}
  // Installs the pet's typing monitors when it is enabled, follows the keyboard and keys
  // may be listened to; removes them otherwise.
  virtual void refreshTypingActivityMonitors(AppModel&) {}
  virtual void refreshSelectedTextCopyMonitoring(AppModel&) {}
  virtual void configureICloudSyncMonitor(AppModel&) {}
  virtual void setupPanelIfNeeded(AppModel&) {}
  virtual void startCleanupScheduler(AppModel&) {}
  virtual void installServiceCallbacks(AppModel&) {}

  // The start-up task, after the settings are loaded.
  virtual void configureOlvuAppUpdates(AppModel&) {}
  virtual void applyHotKeyRegistration(AppModel&) {}
  virtual void refreshSyncPresentation(AppModel&) {}

  // The deferred warm-up.
  virtual void configureDesktopPet(AppModel&) {}
  virtual void setupStackPanelIfNeeded(AppModel&) {}
  virtual void prefetchQuickPasteItemsInBackground(AppModel&) {}
  virtual bool hasPrefetchedQuickPasteItems(const AppModel&) const { return false; }
  virtual void prepareQuickPasteSoundPlayer(AppModel&) {}
  virtual void refreshICloudAccountStatus(AppModel&) {}
  virtual void sanitizeUninstalledApps(AppModel&) {}
  virtual void runAutoCleanupIfNeeded(AppModel&, bool /*force*/) {}
  // Indexing work an earlier run left pending (it quit before the results were stored).
  virtual void requeuePendingIndexing(AppModel&) {}

  // The history upkeep the settings save asks for; each saves its own changes.
  virtual void enforceStorageLimit(AppModel&) {}
  virtual void reindexEligibleFileItems(AppModel&) {}

  // The road of a copy: stores the snapshot (blacklist, classification, save...) and says
  // whether an item was stored.
  virtual bool consume(AppModel&, const ClipboardSnapshot&) { return false; }
  virtual void armMagicFollowIfNeeded(AppModel&) {}
  virtual void recordRecentApp(AppModel&, const RunningApplication&, const QDateTime& /*usedAt*/) {}

  // Refresh after a save and on activation.
  virtual void cancelClipboardItemsRelease(AppModel&) {}
  virtual void reconcileStackItems(AppModel&) {}
  virtual AppLockBiometricAvailability biometricAvailability(AppModel&) { return {}; }
  virtual void resetQuickPasteFullscreenBrowserPagination(AppModel&) {}
  virtual void loadNextQuickPasteFullscreenBrowserPage(AppModel&) {}
  virtual void scheduleVisibleQuickPasteCollectionsRefresh(AppModel&, bool /*resetSelection*/,
                                                           std::chrono::milliseconds /*delay*/) {}
  virtual void refreshOlvuAppUpdateReminder(AppModel&) {}

  // The QuickPaste panel: shown means built, visible and not logically hidden.
  virtual bool isQuickPastePanelShown(const AppModel&) const { return false; }
  virtual void refreshPanelAppearance(AppModel&) {}
  virtual void refreshVisibleQuickPastePreviewAppearance(AppModel&) {}
  virtual void applyPanelFlags(AppModel&) {} // interaction lock, pinned level, settings preview
  virtual void applyPanelCornerRadius(AppModel&, double /*clampedRadius*/) {}
  virtual void hideAttachedQuickPastePetDuringPanelTransition(AppModel&, double /*duration*/,
                                                              double /*anchorHeight*/) {}
};

} // namespace olvu
