#pragma once

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/olvu_features.h"
#include "features/history/clipboard_monitor_port.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "history/indexing_services.h"
#include "lifecycle/feature.h"
#include "platform/fake/fake_file_manager.h"
#include "platform/fake/fake_global_hot_keys.h"
#include "platform/fake/fake_key_synthesizer.h"
#include "platform/fake/fake_login_item_service.h"
#include "platform/fake/fake_login_password_checker.h"
#include "platform/fake/fake_login_password_presence.h"
#include "platform/fake/fake_password_prompt.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/fake/fake_system_wake_notifier.h"
#include "platform/fake/fake_workspace.h"
#include "settings/settings_save.h"
#include "store/clipboard_item_lookup.h"
#include "support/temp_dir.h"

#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace olvu::test {

// A pasteboard monitor the test drives: it records flags, ignored counts and running state
// and hands the test's snapshots to the model's handler.
class FakeClipboardMonitor final : public ClipboardMonitorPort {
public:
  void setEnableImageCompression(bool enabled) override { imageCompression = enabled; }
  void setRecordOtherDeviceCopies(bool enabled) override { storeOtherDevices = enabled; }
  void setSourceApplicationProvider(SourceApplicationProvider provider) override {
    source = std::move(provider);
  }
  void setOnSnapshot(SnapshotHandler handler) override { onSnapshot = std::move(handler); }
  void ignoreChangeCount(int changeCount) override { ignored.insert(changeCount); }
  void start() override { running = true; }
  void stop() override { running = false; }
  bool isRunning() const override { return running; }

  // A copy seen by the poll: dropped when its change count is one of Olvu's own writes.
  void capture(int changeCount, const ClipboardSnapshot& snapshot) {
    if (running && !ignored.contains(changeCount) && onSnapshot) onSnapshot(snapshot);
  }

  bool imageCompression = true;
  bool storeOtherDevices = true;
  bool running = false;
  QSet<int> ignored;
  SourceApplicationProvider source;
  SnapshotHandler onSnapshot;
};

// A feature that records the phases it is driven through, and in each what the model
// looked like then (whether it held a store, how many settings rows and items there were).
class RecordingFeature final : public Feature {
public:
  struct Call {
    QString phase;
    bool storeAttached = false;
    qint64 settingsRows = 0;
    qint64 items = 0;
  };

  void created(AppContext& context) override { record("created", context); }
  void storeAttached(AppContext& context) override { record("storeAttached", context); }
  void configured(AppContext& context, const AppSettings&) override {
    record("configured", context);
  }
  void started(AppContext& context) override { record("started", context); }
  void warmedUp(AppContext& context) override { record("warmedUp", context); }
  void captureStored(AppContext& context, const StoredClipboardItem& item) override {
    record("captureStored", context);
    stored << item.object.plainText;
  }
  void settingsSaved(AppContext& context, const SettingsSaved& saved) override {
    record("settingsSaved", context);
    lastSave = saved;
  }
  void historySaved(AppContext& context) override { record("historySaved", context); }
  void appActivated(AppContext& context) override { record("appActivated", context); }

  QStringList phases() const;
  void clear() { calls.clear(); }

  QList<Call> calls;
  QStringList stored;
  std::optional<SettingsSaved> lastSave;
  // Runs in each phase, after it is recorded (a test acting while the model is built).
  std::function<void(const QString& phase)> onPhase;

private:
  void record(const char* phase, AppContext& context);
};

// Recognises every image as `text`; while closed, each recognition waits on its worker
// until the test opens it (a slow recogniser the test finishes when it likes).
class LatchedOcrService final : public ItemOcrService {
public:
  explicit LatchedOcrService(QString text) : text_(std::move(text)) {}
  std::optional<OCRSourceType> canExtractText(const QUrl&) const override { return std::nullopt; }
  ItemOcrReading extractText(const QByteArray&, std::optional<qint64>) override;
  std::optional<OCRResult> extractTextFromPDF(const QString&, int) override { return std::nullopt; }
  void open();
  int started() const;

private:
  const QString text_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int started_ = 0;
};

// A model over a fresh split store in a temporary folder, with fakes everywhere.
struct AppModelHarness {
  AppModelHarness();
  // With this recogniser for images.
  explicit AppModelHarness(std::shared_ptr<ItemOcrService> ocr);
  ~AppModelHarness();
  // Builds the model (call after setting preferences the initialiser reads).
  AppModel& build(SyncProvider active = SyncProvider::Local,
                  std::optional<SyncProvider> desired = std::nullopt);
  // The environment `build` uses.
  AppModelEnvironment environment();
  // Lets the model's queued work (start-up task, yields, observers) run.
  void settle();
  // A desktop for the panel: these window and pointer services over one 1920 x 1080 display.
  void usePanelDesktop(PanelWindowSystem& windows, GlobalPointerMonitor& pointers);

  TempDir dir;
  ManualClock clock;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  FakeWorkspace workspace;
  FakeScreens screens;
  FakeClipboardMonitor monitor;
  FakeSystemWakeNotifier wake;
  // The app's feature areas over unavailable recognition and document-text services, with
  // the recording feature last.
  OlvuFeatures features;
  RecordingFeature recording;
  std::optional<QPointF> pointer;
  qint64 freeDiskBytes = 50'000'000'000;
  FakeGlobalHotKeys globalHotKeys;
  // None: the model's own.
  HotKeyTargets* hotKeyTargets = nullptr;
  FakePasteboard pasteboard;
  FakeKeySynthesizer keys;
  // Records the files the cards and the preview reveal.
  FakeFileManager files;
  std::shared_ptr<persistence::ModelContainer> container;
  std::unique_ptr<AppModel> model;
  // The app lock's dialog and check, the secret store, the store reset marker (written into
  // `dir`, refused while `markerFails`) and the restart's two halves, recorded.
  FakePasswordPrompt passwordPrompt;
  FakeLoginPasswordChecker loginPasswordChecker;
  // The check the model uses (the real PAM check in tests that run under pam_wrapper).
  LoginPasswordChecker* passwordChecker = &loginPasswordChecker;
  // Whether the account has a usable login password (yes, unless a test says otherwise).
  FakeLoginPasswordPresence passwordPresence;
  FakeSecretStore secretStore;
  bool markerFails = false;
  QString markerPath() const {
    return dir.file(QStringLiteral(".reset-managed-stores-on-next-launch"));
  }
  int relaunches = 0;
  bool relaunchFails = false;
  int terminations = 0;
  // The panel's window system and desktop-wide presses (none: no panel window is built).
  PanelWindowSystem* panelWindowSystem = nullptr;
  GlobalPointerMonitor* pointerMonitor = nullptr;
  // The desktop's login items and the kernel's boot id (empty: unknown).
  FakeLoginItemService loginItems;
  LoginItemService* loginItemService = &loginItems;
  QString bootId;
};

// The model's shared save, waited for: whether the row was stored (false also when no answer
// came back).
bool saveSettingsAndSettle(AppModelHarness& h, const SettingsSaveEdit& edit);

RunningApplication application(const QString& bundleId, qint64 pid);
// A copy of plain text, as the monitor hands it over.
ClipboardSnapshot textSnapshot(const QString& text,
                               const QString& bundleId = QStringLiteral("org.example.Editor"));
// A copied picture: its PNG bytes, the words read in it and its content hash.
ClipboardSnapshot imageSnapshot(const QByteArray& png, const QString& text,
                                const QString& contentHash);
// A copied file: its path as the content, its name as the text.
ClipboardSnapshot fileSnapshot(const QString& path);

} // namespace olvu::test
