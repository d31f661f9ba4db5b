/*
 * Implements the harness that builds a whole model over a temporary split store and fakes. The
 * constructor opens the store and registers the recording feature, `environment` gathers pointers
 * to the harness's own fakes, and `build` gives them to a new model. The model keeps using those
 * fakes, so it must not outlive the harness. Work is finished by calling `settle`, which
 * alternates between the store's executor and the Qt event loop.
 */
#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "app/settings_row_writer.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "store/store_schema.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace olvu::test {

namespace {
ClipboardHistoryFeature::Services unavailableServices(
    std::shared_ptr<ItemOcrService> ocr = std::make_shared<UnavailableItemOcrService>()) {
  ClipboardHistoryFeature::Services services;
  services.ocr = std::move(ocr);
  services.textExtractor = std::make_shared<UnavailableItemTextExtractor>();
  return services;
}
} // namespace

QStringList RecordingFeature::phases() const {
  QStringList names;
  for (const Call& call : calls)
    names << call.phase;
  return names;
}

// Without a store the counts stay 0 and `storeAttached` stays false; a count that fails is
// recorded as -1. `onPhase` runs last, so a callback already finds its own phase in `calls`.
void RecordingFeature::record(const char* phase, AppContext& app) {
  Call call{.phase = QString::fromLatin1(phase)};
  if (persistence::ModelContext* context = app.modelContext()) {
    call.storeAttached = true;
    call.settingsRows =
        context->fetchCount(persistence::FetchDescriptor<AppSettings>()).value_or(-1);
    call.items = context->fetchCount(persistence::FetchDescriptor<ClipboardItem>()).value_or(-1);
  }
  calls << call;
  if (onPhase) onPhase(call.phase);
}

// The start is counted before the wait, so `started` also reports recognitions that are still
// held. Waiting releases the mutex, which lets `open` and `started` take it meanwhile.
ItemOcrReading LatchedOcrService::extractText(const QByteArray&, std::optional<qint64>) {
  std::unique_lock lock(mutex_);
  ++started_;
  opened_.wait(lock, [this] { return open_; });
  return {OCRResult{text_, OCRSourceType::Image}};
}

void LatchedOcrService::open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  // Notified after the lock is released, so woken workers do not run straight into a held mutex.
  // The latch stays open: later recognitions return at once.
  opened_.notify_all();
}

int LatchedOcrService::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

AppModelHarness::AppModelHarness()
    : AppModelHarness(std::make_shared<UnavailableItemOcrService>()) {}

AppModelHarness::AppModelHarness(std::shared_ptr<ItemOcrService> ocr)
    : features(unavailableServices(std::move(ocr)), dir.file("icons")) {
  features.add(recording);
  auto opened = StoreSchema::makeSplitContainer(dir.file("settings.store"),
                                                dir.file("clipboard-local.store"));
  container = opened.value();
}

AppModelHarness::~AppModelHarness() {
  // The model goes first by hand: several fakes it points to are declared after it and would
  // otherwise be destroyed before it.
  model.reset();
}

// A second call constructs the new model before the assignment destroys the old one. Reset `model`
// first if the two must not overlap.
AppModel& AppModelHarness::build(SyncProvider active, std::optional<SyncProvider> desired) {
  model = std::make_unique<AppModel>(environment(), container, active, desired);
  return *model;
}

AppModelEnvironment AppModelHarness::environment() {
  AppModelEnvironment env;
  env.clock = &clock;
  env.defaults = defaults.get();
  env.workspace = &workspace;
  env.screens = &screens;
  env.clipboardMonitor = &monitor;
  env.wakeNotifier = &wake;
  env.features = &features;
  env.ownBundleId = QStringLiteral("com.brinmoor.olvu");
  // The lambdas read the harness's fields when they are called, so `pointer`, `freeDiskBytes` and
  // `bootId` may change after `build`. Plain pointers such as `panelWindowSystem` are copied here
  // and must be set before it.
  env.pointerLocation = [this] { return pointer; };
  env.diskCapacity = [this]() -> std::expected<qint64, Error> { return freeDiskBytes; };
  env.quickLookPreviewDirectory = dir.file(QStringLiteral("olvu-quicklook-preview"));
  env.globalHotKeys = &globalHotKeys;
  env.hotKeyTargets = hotKeyTargets;
  env.pasteboard = &pasteboard;
  env.fileManager = &files;
  env.keySynthesizer = &keys;
  env.passwordPrompt = &passwordPrompt;
  env.loginPasswordChecker = passwordChecker;
  env.loginPasswordPresence = &passwordPresence;
  env.secretStore = &secretStore;
  env.requestStoreResetOnNextLaunch = [this]() -> std::expected<void, Error> {
    if (markerFails) return std::unexpected(Error::posix(EACCES, markerPath()));
    QFile marker(markerPath());
    // "reset\n" is 6 bytes, so a shorter write counts as a failure.
    if (!marker.open(QIODevice::WriteOnly) || marker.write("reset\n") != 6)
      return std::unexpected(Error::posix(EIO, markerPath()));
    return {};
  };
  env.scheduleRelaunch = [this]() -> std::expected<void, Error> {
    // Counted before the refusal, so a failed restart still shows up as one attempt.
    ++relaunches;
    if (relaunchFails) return std::unexpected(Error::posix(ENOENT, QStringLiteral("olvu")));
    return {};
  };
  env.terminate = [this] { ++terminations; };
  env.panelWindowSystem = panelWindowSystem;
  env.globalPointerMonitor = pointerMonitor;
  env.loginItemService = loginItemService;
  env.currentBootId = [this] { return bootId; };
  return env;
}

// Call before `build`. Both services stay the caller's and must outlive the model.
void AppModelHarness::usePanelDesktop(PanelWindowSystem& windows, GlobalPointerMonitor& pointers) {
  panelWindowSystem = &windows;
  pointerMonitor = &pointers;
  screens.setDisplays({DisplayInfo{.id = 1,
                                   .name = QStringLiteral("DP-1"),
                                   .frame = QRectF(0, 0, 1920, 1080),
                                   .visibleFrame = QRectF(0, 0, 1920, 1080),
                                   .isPrimary = true}});
}

void AppModelHarness::settle() {
  // One pass is not enough: an answer delivered by the event loop can start another write, whose
  // own answer then needs the next round. The number of rounds is fixed, so tests that depend on
  // other threads repeat `settle` inside a wait.
  for (int i = 0; i < 20; ++i) {
    // Settings rows are written on the store's executor; their answers come back queued.
    if (model && model->modelContainer()) model->modelContainer()->waitForCheckpoints();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool saveSettingsAndSettle(AppModelHarness& h, const SettingsSaveEdit& edit) {
  std::optional<bool> saved;
  h.model->settingsRow().saveSettings(edit, [&saved](bool answer) { saved = answer; });
  h.settle();
  return saved.value_or(false);
}

RunningApplication application(const QString& bundleId, qint64 pid) {
  RunningApplication app;
  app.identity.bundleId = bundleId;
  app.identity.name = bundleId;
  app.processId = pid;
  return app;
}

ClipboardSnapshot textSnapshot(const QString& text, const QString& bundleId) {
  ClipboardSnapshot snapshot;
  snapshot.plainText = text;
  snapshot.content = text.toUtf8();
  snapshot.contentHash = ClipboardContentHashing::stableTextHash(text);
  snapshot.appBundleId = bundleId;
  return snapshot;
}

// The hash is taken as given and not computed from the bytes, so a test decides whether two
// pictures share one.
ClipboardSnapshot imageSnapshot(const QByteArray& png, const QString& text,
                                const QString& contentHash) {
  ClipboardSnapshot snapshot;
  snapshot.contentType = ClipboardContentType::Image;
  snapshot.content = png;
  snapshot.plainText = text;
  snapshot.contentHash = contentHash;
  snapshot.appBundleId = QStringLiteral("org.example.Editor");
  return snapshot;
}

// The hash covers the path, not what the file holds, and the file is never opened. For
// "/tmp/a/report.pdf" the text is "report.pdf".
ClipboardSnapshot fileSnapshot(const QString& path) {
  ClipboardSnapshot snapshot;
  snapshot.contentType = ClipboardContentType::File;
  snapshot.content = path.toUtf8();
  snapshot.filePath = path;
  snapshot.plainText = QFileInfo(path).fileName();
  snapshot.contentHash = ClipboardContentHashing::bytesHash(snapshot.content);
  return snapshot;
}

} // namespace olvu::test
