#include "app/olvu_app.h"
#include "diagnostics/quit_without_background_work.h"

#include "app/app_delegate.h"
#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/app_relauncher.h"
#include "app/app_shell.h"
#include "app/first_launch_onboarding_presenter.h"
#include "app/olvu_features.h"
#include "app/olvu_runtime_environment.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_window_presenter.h"
#include "app/single_instance.h"
#include "app/startup_repairs.h"
#include "app/startup_store_opening.h"
#include "app/status_bar_controller.h"
#include "capture/clipboard_monitor.h"
#include "capture/document_text/file_text_extraction_service.h"
#include "capture/ocr/ocr_extraction_service.h"
#include "capture/thumbnail_store.h"
#include "diagnostics/gui_stall_watch.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "features/history/clipboard_monitor_adapter.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "features/pet/desktop_pet_feature.h"
#include "features/selectedtext/selected_text_copy_feature.h"
#include "foundation/app_interface_language.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/event_loop_stall_meter.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "foundation/process_start_time.h"
#include "foundation/quit_signal.h"
#include "history/indexing_service_adapters.h"
#include "platform/linux/logind_wake_notifier.h"
#include "platform/linux/package_managed_updater.h"
#include "platform/linux/pam_login_password_checker.h"
#include "platform/linux/passwd_login_password_presence.h"
#include "platform/linux/password_dialog_prompt.h"
#include "platform/linux/qt_keychain_secret_store.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "platform/linux/unavailable_cloud_mirror.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_selected_text_source.h"
#include "platform/linux/x11_workspace.h"
#include "platform/linux/xtest_key_synthesizer.h"
#include "platform/system_log.h"
#include "preview/quick_look_preview_panel.h"
#include "screenshot/feature/screenshot_capture_feature.h"
#include "store/store_artifacts.h"
#include "store/store_bootstrap.h"
#include "store/store_environment.h"
#include "store/store_provider_switch.h"
#include "store/sync_preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace olvu {

namespace {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds kRelaunchDelay = 400ms;

// Alert texts in the interface language. (Inside OlvuApp, a plain tr() would be QObject::tr,
// which knows nothing of Olvu's string tables.)
QString localized(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

// Ctrl+C in the terminal that started Olvu quits it the orderly way (termination records,
// session end) instead of killing it. The handler only writes one byte to a socket.
int g_quitSignalFd[2] = {-1, -1};
extern "C" void quitSignalHandler(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_quitSignalFd[0], &byte, 1);
}

void installQuitOnInterrupt(QObject* owner) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitSignalFd) != 0) return;
  auto* notifier = new QSocketNotifier(g_quitSignalFd[1], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_quitSignalFd[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = quitSignalHandler;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

// Qt ends the process with exit() when the X connection closes under it (the server stopped,
// the desktop session ended), without returning from the event loop, so the quit path never
// runs. The exit hook gives such an end the termination and session-end records of an
// ordinary quit, instead of an unclean-exit report at the next start. A crash or a SIGTERM
// runs no exit hooks and stays recorded as what it is.
std::function<void()> g_quitOnExit;
extern "C" void runQuitOnExit() {
  if (auto quit = std::exchange(g_quitOnExit, nullptr)) quit();
}

void armQuitOnExit(std::function<void()> quit) {
  static const bool registered = std::atexit(runQuitOnExit) == 0;
  if (registered) g_quitOnExit = std::move(quit);
}

// With OLVU_STARTUP_PROBE set (the start-up benchmark sets it), the GUI thread is metered
// for 5 s after ready: "app-settled" then records the longest time it stood still and the
// processor time the process has used since it started, the meter's own included.
void probeSettlingAfterReady(QObject* context) {
  if (qEnvironmentVariableIsEmpty("OLVU_STARTUP_PROBE")) return;
  auto meter = std::make_shared<EventLoopStallMeter>();
  meter->start();
  QTimer::singleShot(5000, context, [meter] {
    meter->stop();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    ScreenshotDiagnostics::record(
        QStringLiteral("app-settled"),
        {{QStringLiteral("longestStallMs"), QString::number(meter->longestGap().count())},
         {QStringLiteral("cpuMs"), QString::number(ms(usage.ru_utime) + ms(usage.ru_stime))}});
  });
}

bool isApplicationActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

struct OlvuApp::Parts {
  QElapsedTimer sinceStart;
  std::unique_ptr<GuiStallWatch> stallWatch;
  bool runningTests = OlvuRuntimeEnvironment::isRunningTests();
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<SingleInstance> instance;
  UnavailableCloudMirror mirror;
  PackageManagedUpdater updater;
  StoreEnvironment storeEnvironment;
  std::shared_ptr<persistence::ModelContainer> container;
  std::unique_ptr<X11Workspace> workspace;
  std::unique_ptr<QtScreens> screens;
  std::unique_ptr<LogindWakeNotifier> wakeNotifier;
  std::unique_ptr<X11Pasteboard> pasteboard;
  std::unique_ptr<X11GlobalHotKeys> hotKeys;
  // Between the services above and the parts below, whose work (an image build, a
  // recognition) a quit may leave running: the process ends here while any still does.
  BackgroundWorkQuitBarrier quitBarrier{[this] { container.reset(); }};
  std::unique_ptr<ClipboardMonitor> clipboardMonitor;
  std::unique_ptr<ClipboardMonitorAdapter> monitor;
  std::unique_ptr<OlvuFeatures> features;
  std::unique_ptr<MagicFollowFeature> magicFollow;
  std::unique_ptr<X11SelectedTextSource> selectedTextSource;
  std::unique_ptr<SelectedTextCopyFeature> selectedTextCopy;
  std::unique_ptr<DesktopPetFeature> desktopPet;
  std::unique_ptr<ScreenshotCaptureFeature> screenshots;
  std::unique_ptr<XTestKeySynthesizer> keySynthesizer;
  // Outlives the model, whose preview controller drives it.
  std::unique_ptr<QuickLookPreviewPanel> quickLookPanel;
  // The app lock's dialog, login check and secret store, outliving the model.
  std::unique_ptr<PasswordDialogPrompt> passwordPrompt;
  std::unique_ptr<PamLoginPasswordChecker> loginPasswordChecker;
  std::unique_ptr<PasswdLoginPasswordPresence> loginPasswordPresence;
  std::unique_ptr<QtKeychainSecretStore> secretStore;
  // Outlive the model, whose QuickPaste panel works over them.
  std::unique_ptr<X11PanelWindowSystem> panelWindowSystem;
  std::unique_ptr<X11GlobalPointerMonitor> globalPointerMonitor;
  // The status item's and the settings window's pieces; made before the model, whose
  // environment holds its login items.
  std::unique_ptr<AppShell> shell;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<FirstLaunchOnboardingPresenter> onboarding;
  bool instanceClaimFailed = false;
  bool launchCompleted = false;
  bool startupTaskFinished = false;
};

OlvuApp::OlvuApp(LaunchHandOver launch) : parts_(std::make_unique<Parts>()) {
  parts_->sinceStart.start();
  parts_->instance = std::move(launch.instance);
  parts_->instanceClaimFailed = launch.claimFailed;
}

OlvuApp::~OlvuApp() {
  // The settings window goes first (its pages may hold the model), then the model before
  // the services it holds references to.
  if (parts_->shell) parts_->shell->releaseWindows();
  parts_->model.reset();
}

int OlvuApp::run() {
  makeDelegate();
  listenForLaterLaunches();
  // The stores: migrations, the provider decision and its fallbacks, the reset marker.
  parts_->storeEnvironment =
      applicationStoreEnvironment(parts_->runningTests, parts_->mirror, Clock::system());
  // A store that cannot be opened is explained and never erased: the choices are waiting,
  // quitting, or moving the stores aside.
  const auto opened = StartupStoreOpening::withMessageBox().open(parts_->storeEnvironment);
  if (!opened) {
    parts_->delegate->systemPermissionRelaunchDeadline.reset();
    return 0;
  }
  parts_->container = opened->container;
  repairStoredSearchLimits();
  makeModel(*opened);
  logReadyOnceStarted();
  scheduleStartAndQuit();
  // Every stall of the GUI thread from here on is written to the diagnostics with its cause.
  parts_->stallWatch = std::make_unique<GuiStallWatch>();

  // iCloud could not be used: say so; the app runs on the local store.
  if (opened->fallbackMessage) {
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(localized("iCloud 同步未启用"));
    alert.setInformativeText(*opened->fallbackMessage);
    alert.exec();
  }

  const int exitCode = QCoreApplication::exec();
  parts_->quitBarrier.setExitCode(exitCode);
  return exitCode;
}

// The delegate, before anything else.
void OlvuApp::makeDelegate() {
  Parts& p = *parts_;
  AppDelegateEnvironment delegateEnvironment;
  delegateEnvironment.clock = &Clock::system();
  delegateEnvironment.defaults = &Preferences::standard();
  delegateEnvironment.runningTests = p.runningTests;
  delegateEnvironment.isApplicationActive = isApplicationActive;
  delegateEnvironment.scheduleRelaunch = [] {
    return AppRelauncher::scheduleRelaunch(kRelaunchDelay);
  };
  delegateEnvironment.recordSessionStart = [] {
    ScreenshotDiagnostics::installTerminationSignalDiagnostics();
    ScreenshotDiagnostics::recordSessionStart();
  };
  delegateEnvironment.recordTermination = [](const QString& reason) {
    ScreenshotDiagnostics::recordTerminationEvent(reason);
    ScreenshotDiagnostics::recordSessionEnd(reason);
  };
  p.shell = std::make_unique<AppShell>();
  delegateEnvironment.makeStatusBarController = [&p](AppModel& model) -> std::unique_ptr<QObject> {
    return p.shell->makeStatusBarController(model, p.panelWindowSystem.get(), [] {
      // A quit the user asks for inside the app never relaunches.
      if (AppDelegate* delegate = AppDelegate::shared())
        delegate->systemPermissionRelaunchDeadline.reset();
      QCoreApplication::quit();
    });
  };
  delegateEnvironment.presentFirstLaunchOnboarding = [&p](AppModel& model,
                                                          std::function<void()> onFinish) {
    if (!p.onboarding) {
      p.onboarding = std::make_unique<FirstLaunchOnboardingPresenter>(
          [&p, &model] { return p.shell->prefersDarkSettings(model); });
      p.onboarding->setActivation(p.panelWindowSystem.get(), p.shell->serverTime());
    }
    p.onboarding->present(model, std::move(onFinish));
  };
  delegateEnvironment.openSettingsWindow = [&p](AppModel& model) {
    p.shell->openSettingsWindow(model, p.panelWindowSystem.get());
  };
  p.delegate = std::make_unique<AppDelegate>(std::move(delegateEnvironment));
}

// One Olvu per user: main claimed the instance before the application existed (a second
// launch never gets here); the running instance now listens for later launches.
void OlvuApp::listenForLaterLaunches() {
  Parts& p = *parts_;
  if (p.instance && !p.instance->listen()) p.instanceClaimFailed = true;
  if (p.instanceClaimFailed)
    SystemLog::warning(QStringLiteral("app"),
                       QStringLiteral("Running without the single-instance check"));
  if (p.instance) {
    connect(p.instance.get(), &SingleInstance::activationRequested, this, [] {
      SystemLog::info(QStringLiteral("app"), QStringLiteral("activated by another launch"));
    });
  }
}

// Repair zero search limits of a stored settings row (errors are ignored).
void OlvuApp::repairStoredSearchLimits() {
  if (auto context = parts_->container->mainContext()) {
    auto rows = (*context)->fetch(persistence::FetchDescriptor<AppSettings>());
    if (rows && !rows->empty()) {
      auto& row = rows->front();
      if (repairZeroSearchLimits(row.object)) (*context)->update(row);
      if (!(*context)->save()) (*context)->rollback();
    }
  }
}

// The platform services, the features and the model hub over them.
void OlvuApp::makeModel(const StoreBootstrap::Result& opened) {
  Parts& p = *parts_;
  p.workspace = std::make_unique<X11Workspace>();
  p.screens = std::make_unique<QtScreens>();
  p.wakeNotifier = std::make_unique<LogindWakeNotifier>();
  p.pasteboard = std::make_unique<X11Pasteboard>();
  p.clipboardMonitor =
      std::make_unique<ClipboardMonitor>(*p.pasteboard, *p.workspace, Clock::system());
  p.monitor = std::make_unique<ClipboardMonitorAdapter>(*p.clipboardMonitor);
  ClipboardHistoryFeature::Services history;
  // The recognition service owns its recogniser: a recognition a quit left running keeps both.
  history.ocr = std::make_shared<RecognitionItemOcrService>(std::make_shared<OCRExtractionService>(
      std::make_shared<TesseractTextRecognizer>(), systemPreferredLanguages()));
  history.textExtractor =
      std::make_shared<DocumentItemTextExtractor>(std::make_shared<FileTextExtractionService>());
  history.thumbnails = &ThumbnailStore::shared();
  p.features = std::make_unique<OlvuFeatures>(std::move(history));
  AppModelEnvironment modelEnvironment =
      defaultAppModelEnvironment(*p.workspace, *p.screens, *p.monitor, *p.features);
  fillPlatformServices(modelEnvironment);
  fillStoreAndProcessActions(modelEnvironment);
  addDesktopFeatures();
  p.model = std::make_unique<AppModel>(std::move(modelEnvironment), p.container,
                                       opened.activeProvider, opened.desiredProvider);
  p.model->quickPastePanel().setServerTime(p.shell->serverTime());
}

// The X11, logind, PAM and keychain backends the model works over; they outlive it.
void OlvuApp::fillPlatformServices(AppModelEnvironment& modelEnvironment) {
  Parts& p = *parts_;
  modelEnvironment.wakeNotifier = p.wakeNotifier.get();
  modelEnvironment.updater = &p.updater;
  modelEnvironment.cloudMirror = &p.mirror;
  p.quickLookPanel = std::make_unique<QuickLookPreviewPanel>();
  modelEnvironment.quickLookPanel = p.quickLookPanel.get();
  p.hotKeys = std::make_unique<X11GlobalHotKeys>();
  modelEnvironment.globalHotKeys = p.hotKeys.get();
  p.keySynthesizer = std::make_unique<XTestKeySynthesizer>();
  modelEnvironment.pasteboard = p.pasteboard.get();
  modelEnvironment.keySynthesizer = p.keySynthesizer.get();
  p.panelWindowSystem = std::make_unique<X11PanelWindowSystem>();
  p.globalPointerMonitor = std::make_unique<X11GlobalPointerMonitor>();
  // Timer ticks read the pointer through the monitor's connection, never waiting for the server.
  p.panelWindowSystem->setPointerSource(p.globalPointerMonitor.get());
  modelEnvironment.panelWindowSystem = p.panelWindowSystem.get();
  modelEnvironment.globalPointerMonitor = p.globalPointerMonitor.get();
  modelEnvironment.loginItemService = p.shell->loginItemService();
  modelEnvironment.currentBootId = AppShell::bootIdReader();
  p.passwordPrompt = std::make_unique<PasswordDialogPrompt>();
  p.loginPasswordChecker = std::make_unique<PamLoginPasswordChecker>();
  p.secretStore = std::make_unique<QtKeychainSecretStore>();
  modelEnvironment.passwordPrompt = p.passwordPrompt.get();
  modelEnvironment.loginPasswordChecker = p.loginPasswordChecker.get();
  p.loginPasswordPresence = std::make_unique<PasswdLoginPasswordPresence>();
  modelEnvironment.loginPasswordPresence = p.loginPasswordPresence.get();
  modelEnvironment.secretStore = p.secretStore.get();
}

// What the model asks of the store folders and of the process: the sync provider's switch
// and record, the reset on next launch, a relaunch and an orderly end.
void OlvuApp::fillStoreAndProcessActions(AppModelEnvironment& modelEnvironment) {
  Parts& p = *parts_;
  modelEnvironment.switchActiveSyncProvider = [&p](SyncProvider provider) {
    return StoreProviderSwitch::switchActiveProvider(p.storeEnvironment, provider);
  };
  modelEnvironment.recordDesiredSyncProvider = [&p](SyncProvider provider) {
    SyncPreferences::setDesiredSyncProvider(p.storeEnvironment, provider);
  };
  modelEnvironment.requestStoreResetOnNextLaunch = [&p] {
    return StoreArtifacts::requestManagedStoreResetOnNextLaunch(p.storeEnvironment);
  };
  modelEnvironment.scheduleRelaunch = [] {
    return AppRelauncher::scheduleRelaunch(kRelaunchDelay);
  };
  modelEnvironment.terminate = [] {
    // A restart asked for inside the app: the permission relaunch is not wanted as well.
    if (AppDelegate* delegate = AppDelegate::shared())
      delegate->systemPermissionRelaunchDeadline.reset();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
  };
}

// The features over the desktop, added after the model's own.
void OlvuApp::addDesktopFeatures() {
  Parts& p = *parts_;
  // Magic follow arms on each stored copy; it is a feature of its own after the others.
  p.magicFollow =
      std::make_unique<MagicFollowFeature>(*p.panelWindowSystem, p.globalPointerMonitor.get());
  p.features->add(*p.magicFollow);
  p.selectedTextSource = std::make_unique<X11SelectedTextSource>();
  ApplicationsFeature* applications = &p.features->applications();
  p.selectedTextCopy = std::make_unique<SelectedTextCopyFeature>(
      *p.selectedTextSource, *p.panelWindowSystem, *p.globalPointerMonitor,
      [applications] { return applications->blacklistedBundleIDs(); });
  p.features->add(*p.selectedTextCopy);
  // The desktop pet pastes into the same application as the dot.
  p.desktopPet = std::make_unique<DesktopPetFeature>(
      *p.panelWindowSystem, p.globalPointerMonitor.get(), p.wakeNotifier.get(),
      [follow = p.magicFollow.get()] { return follow->resolvePasteTargetApplication(); });
  p.features->add(*p.desktopPet);
  // Region screenshots, warmed up last in the deferred warm-up.
  p.screenshots = std::make_unique<ScreenshotCaptureFeature>();
  p.features->add(*p.screenshots);
}

// "app-ready" once both the launch and the model's start-up task are done.
void OlvuApp::logReadyOnceStarted() {
  const auto logReadyWhenBothDone = [this] {
    Parts& parts = *parts_;
    if (!parts.launchCompleted || !parts.startupTaskFinished) return;
    auto* item = qobject_cast<StatusBarController*>(parts.delegate->statusBarController());
    // Counted from the process's start, so the figure and the wall clock agree; the clock of
    // `main` only where /proc cannot tell.
    const qint64 elapsed = ProcessStartTime::elapsedSinceStart()
                               .value_or(std::chrono::milliseconds(parts.sinceStart.elapsed()))
                               .count();
    ScreenshotDiagnostics::record(QStringLiteral("app-ready"),
                                  {{QStringLiteral("elapsedMs"), QString::number(elapsed)}});
    probeSettlingAfterReady(this);
    SystemLog::info(QStringLiteral("app"), item && item->isVisibleInTray()
                                               ? QStringLiteral("ready (status item shown)")
                                               : QStringLiteral("ready (no tray host)"));
  };
  connect(&parts_->model->events(), &AppEvents::startupTaskFinished, this,
          [this, logReadyWhenBothDone] {
            parts_->startupTaskFinished = true;
            logReadyWhenBothDone();
          });
  connect(parts_->delegate.get(), &AppDelegate::launchCompleted, this,
          [this, logReadyWhenBothDone] {
            parts_->launchCompleted = true;
            logReadyWhenBothDone();
          });
}

// The delegate's configuration runs after this sequence; then its start. Every way out
// (quit, Ctrl+C in the terminal, the X connection closing) records the session's end.
void OlvuApp::scheduleStartAndQuit() {
  QTimer::singleShot(0, this, [this] {
    if (AppDelegate* delegate = AppDelegate::shared())
      delegate->configure(*parts_->model, parts_->container);
  });
  QTimer::singleShot(0, this, [this] {
    parts_->delegate->start();
    // Armed once the session records exist, so everything they use outlives the hook.
    armQuitOnExit([this] {
      QuitSignal::raise();
      parts_->delegate->aboutToQuit();
    });
  });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    QuitSignal::raise();
    g_quitOnExit = nullptr;
    parts_->delegate->aboutToQuit();
  });
  installQuitOnInterrupt(this);
}

} // namespace olvu
