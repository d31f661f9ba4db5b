#pragma once

#include "app/app_model_fields.h"
#include "features/pet/pet_state.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "model/sync_provider.h"
#include "quickpaste/data/quick_paste_state.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppHotKeys;
class ApplicationsFeature;
class ClipboardHistoryFeature;
class ClipboardMonitorPort;
class ClipboardRecording;
class FrontmostApplicationTracker;
class InterfaceLanguage;
class ItemPreviewServices;
class LiveStoreSwitch;
class HotKeyTargets;
class LaunchAtLoginController;
class PanelWindowSystem;
class Pasteboard;
class PasteAutomation;
class QuickPasteAppearanceColors;
class QuickPasteDataFeature;
class QuickPasteLock;
class QuickPastePanelAssembly;
class Screens;
class StartupWarmup;
class SettingsRowWriter;
class Workspace;
struct AppModelEnvironment;
struct AreaFeatures;
struct ClipboardSnapshot;
struct DisplayInfo;
struct RunningApplication;
struct ClipboardItem;
namespace persistence {
template <class T> struct Stored;
}

// The composition root's model of the running app: the app-wide published state (settings
// mirrors, recording pause and disk guard, language), the store and the context its features
// are driven with (feature.h), and one accessor per area object. Feature areas reach one
// another through the registry. It lives on the GUI thread for the life of the process.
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

  // The context the features see (app_context.h).
  Clock& clock() const override;
  Preferences& defaults() const override;
  SettingsMirrors& settings() override;
  const FeatureRegistry& features() const override;
  StoreWriteRunner storeWriteRunner() override;
  const std::shared_ptr<persistence::ModelContainer>& modelContainer() const override;
  persistence::ModelContext* modelContext() const override;
  AppEvents& events() override;

  // Where the model runs (app_model_environment.h) and the services it reaches there; the
  // panels' window system and the pasteboard are none in runs without.
  const AppModelEnvironment& environment() const;
  Workspace& workspace() const override;
  Screens* screens() const override;
  PanelWindowSystem* panelWindowSystem() const;
  ClipboardMonitorPort& clipboardMonitor() const;
  Pasteboard* pasteboard() const override;
  const QString& ownBundleId() const override;
  std::optional<qint64> lastExternalFrontmostProcessID() const override;
  bool pasteCurrentClipboard(const std::optional<RunningApplication>& target) override;

  // The area objects, one each for the life of the model.
  ClipboardHistoryFeature& history() const;
  ApplicationsFeature& applications() const;
  QuickPasteDataFeature& quickPasteData() const;
  QuickPasteState& quickPaste();
  PetState& pet();
  SettingsRowWriter& settingsRow() const;
  QuickPasteAppearanceColors& appearance() const;
  PasteAutomation& pasteAutomation() const;
  ClipboardRecording& recording() const;
  FrontmostApplicationTracker& frontmost() const;
  LiveStoreSwitch& storeSwitch() const;
  StartupWarmup& startupWarmup() const;
  InterfaceLanguage& language() const;
  ItemPreviewServices& previews() const;
  AppHotKeys& hotKeys() const;
  HotKeyTargets& hotKeyTargets() const;
  LaunchAtLoginController& launchAtLoginController() const;
  QuickPasteLock& quickPasteLock() const;

  // A write of Olvu's own to the pasteboard; capture skips that change.
  void noteOwnPasteboardWrite(int changeCount);
  // The screen under the pointer, else the primary one.
  std::optional<DisplayInfo> resolveQuickPastePresentationScreen() const;

  // Small state operations.
  QLocale interfaceLocale() const;
  double quickPasteCurrentPanelWindowHeight() const;
  // The corner radius the panel is drawn with (the mirror keeps what the user set).
  double quickPastePanelCornerRadius() const;
  bool quickPasteShowsLockOverlay() const;
  void setQuickPastePanelRowMode(QuickPastePanelRowMode mode);
  // The QuickPaste panel's window, key route and paste commands, and the windows and files
  // around it (drawer, settings opening, file search, modal dialogs, PNG copies of images).
  QuickPastePanelAssembly& quickPastePanel() const;
  // A text in the interface language (its switch: language()).
  QString localizedString(const QString& key) const override;
  // Held by an exclusive job on the store (the backup merge, a live store switch): the GUI
  // thread's store writers (captures, settings rows, indexing results, cleanup) wait behind it.
  StoreWriteGate& storeWriteGate();
  // A GUI-thread write to the store (its changes and the save): runs it now and returns its
  // result, or while an exclusive job has the store keeps it for after the job, in order, and
  // returns nothing (the caller's shown state stands meanwhile).
  std::optional<bool> runStoreWrite(StoreWrite write);

protected:
  void writeSettingsRow(std::function<void(AppSettings&)> change,
                        std::function<void(bool saved, const AppSettings& row)> done) override;

private:
  void afterSet(AppModelField field);
  void forEachFeature(const std::function<void(Feature&)>& phase);
  void makeOwnServices();
  void configureMonitor();
  void configureModelRefreshObservers();
  void watchStoreSaves();
  void runStartupTask();
  void onSnapshot(const ClipboardSnapshot& snapshot);
  void captureStored(const persistence::Stored<ClipboardItem>& item,
                     const std::optional<QString>& copiedFilePath);
  // Hands `container` to the model and the features (detached before) and loads from it.
  void attachStore(std::shared_ptr<persistence::ModelContainer> container);
  friend class LiveStoreSwitch;

  // Declared first: it outlives every feature and area that hears or announces through it.
  AppEvents events_;
  std::unique_ptr<AppModelEnvironment> env_;
  // The environment's features, then the model's own areas (area_features.h), in phase order.
  FeatureRegistry features_;
  std::unique_ptr<AreaFeatures> areas_;
  std::shared_ptr<persistence::ModelContainer> container_;
  persistence::ModelContext* context_ = nullptr;
  // The area objects and services the model makes and owns (app_model.cpp).
  struct Owned;
  std::unique_ptr<Owned> own_;
  QuickPasteState quickPaste_;
  PetState pet_;
  QMetaObject::Connection modelContextObserver_;
  QMetaObject::Connection applicationActivationObserver_;
  std::unique_ptr<QuickPastePanelAssembly> quickPastePanel_;
  StoreWriteGate storeWriteGate_;
};

} // namespace olvu
