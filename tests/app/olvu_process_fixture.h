#pragma once

// Runs the real `olvu` program with private folders on the private X display.
#include "foundation/app_localization.h"
#include "platform/linux/x11_connection.h"
#include "support/build_dir.h"
#include "support/paste_target_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>

namespace olvu::test {

class OlvuProcessTest : public ::testing::Test {
public:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X display";
  }

  QProcessEnvironment environment(const QString& dataFolder = "data") const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home_.file(dataFolder));
    env.insert("XDG_CACHE_HOME", home_.file("cache"));
    env.insert("XDG_CONFIG_HOME", home_.file("config"));
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    // The guide would take the focus; these tests are about start-up and quitting.
    for (const QString& key : extraEnvironment_.keys())
      env.insert(key, extraEnvironment_.value(key));
    return env;
  }

  // Starts olvu and waits for its ready line on stderr; returns what it wrote. A start beside
  // other builds and busy loops (load 40 and more) took over 30 s.
  QString startOlvu(QProcess& olvu, const QStringList& arguments = {}, int waitMs = 60000) {
    olvu.setProcessEnvironment(environment());
    olvu.setProgram(olvu::test::buildDir() + QStringLiteral("/src/olvu"));
    olvu.setArguments(arguments);
    olvu.start();
    if (!olvu.waitForStarted(10000)) return {};
    return readUntil(olvu, "ready", waitMs);
  }

  // Starts a tray host along the top right of the screen; false when there is none to start.
  static bool startTrayHost(QProcess& tray) {
    const QString trayer = QStandardPaths::findExecutable("trayer");
    if (trayer.isEmpty()) return false;
    tray.start(trayer, {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                        "200", "--height", "28"});
    return tray.waitForStarted(5000);
  }
  // Starts olvu beside a tray host that has just started, again until it shows its status
  // item (the host needs a moment to claim its selection; olvu looks once at its start);
  // returns what it wrote.
  QString startOlvuWithStatusItem(QProcess& olvu) {
    QString out;
    for (int attempt = 0; attempt < 5 && !out.contains("status item shown"); ++attempt) {
      if (attempt > 0) stop(olvu);
      QThread::msleep(300);
      out = startOlvu(olvu);
    }
    return out;
  }

  static QString readUntil(QProcess& olvu, const QByteArray& text, int waitMs) {
    QByteArray err;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < waitMs && !err.contains(text) && olvu.state() == QProcess::Running) {
      olvu.waitForReadyRead(100);
      err += olvu.readAllStandardError();
    }
    err += olvu.readAllStandardError();
    return QString::fromUtf8(err);
  }

  QString diagnosticsLog(const QString& dataFolder = "data") const {
    QFile file(
        home_.file(dataFolder + "/com.brinmoor.olvu/Olvu/Diagnostics/screenshot-diagnostics.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  static void quitCleanly(QProcess& olvu) {
    ::kill(static_cast<pid_t>(olvu.processId()), SIGINT);
    olvu.waitForFinished(15000);
  }

  void stop(QProcess& olvu) {
    olvu.terminate();
    if (!olvu.waitForFinished(10000)) olvu.kill();
  }

  // Not a first launch: the start-up guide is done, the welcome items were installed (and
  // deleted) long ago and the launch-at-login invitation was offered its two times, so no
  // window of the guide or card of the invitation shows and the history holds only what the
  // test copies.
  void seedLaterLaunch() const {
    home_.write("config/com.brinmoor.olvu/com.brinmoor.olvu.json",
                R"({"olvu.firstLaunchOnboardingCompleted": true,
                    "quickPasteSeedContentInstallationApplied": true,
                    "olvu.quickPasteLaunchAtLoginPrompt.count": 2,
                    "quickPasteSeedContentInstalledItemIDs":
                        ["8C4E1A52-0000-4000-8000-000000000001"]})");
  }
  // Not a first launch, but the invitation to start at login was never shown: it comes 2 s
  // after the first summons.
  void seedLaterLaunchBeforeTheInvitation() const {
    home_.write("config/com.brinmoor.olvu/com.brinmoor.olvu.json",
                R"({"olvu.firstLaunchOnboardingCompleted": true,
                    "quickPasteSeedContentInstallationApplied": true,
                    "quickPasteSeedContentInstalledItemIDs":
                        ["8C4E1A52-0000-4000-8000-000000000001"]})");
  }
  // How often the invitation to start at login was shown, as its user default counts it.
  int launchAtLoginInvitationCount() const {
    QFile file(home_.file("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("olvu.quickPasteLaunchAtLoginPrompt.count"))
        .toInt();
  }
  // The answer of the sqlite3 tool to `sql` on one of the stores, read while olvu runs.
  QString queryStore(const QString& store, const QString& sql) const {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"),
               {QStringLiteral("-readonly"),
                home_.file("data/com.brinmoor.olvu/OlvuStores/" + store), sql});
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
  // The texts of the live items of the local store.
  QStringList storedTexts() const {
    const QString out = queryStore(
        QStringLiteral("clipboard-local.store"),
        QStringLiteral("SELECT ZPLAINTEXT FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL"));
    return out.isEmpty() ? QStringList() : out.split(u'\n');
  }
  // Asks another process: a few times a second is enough.
  static bool waitFor(const std::function<bool()>& done) {
    return waitUntil(done, std::chrono::seconds(20), std::chrono::milliseconds(50));
  }
  // Brings `window` to the front and waits until the window manager says it is active.
  static bool activate(quint32 window) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    return waitFor([&] { return activeWindow() == QString::number(window); });
  }
  static QString activeWindow() {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
  }
  // The names of Olvu's windows that come and go by themselves: the follow dot of a copy and
  // the copy button of a selection (beside the pointer), and the desktop pet's windows (on the
  // desktop, or perched on the panel with its paws), whose names start so.
  static constexpr char kFollowDotName[] = "Olvu Follow Dot";
  static constexpr char kCopyButtonName[] = "Olvu Copy Button";
  static constexpr char kPetNamePrefix[] = "Olvu Pet";
  static bool comesByItself(const QString& name) {
    return name.startsWith(QLatin1String(kPetNamePrefix)) ||
           name == QLatin1String(kFollowDotName) || name == QLatin1String(kCopyButtonName);
  }
  // One of Olvu's viewable windows.
  struct ShownWindow {
    QString id;
    QString name;
    QRect frame;
  };
  // Every viewable window of Olvu, named and placed (those that come by themselves too).
  static QList<ShownWindow> shownWindowsOf(const QProcess& process) {
    QList<ShownWindow> shown;
    for (const QString& id : windowIdsOf(process))
      shown.append({id, windowName(id), windowGeometry(id)});
    return shown;
  }
  // Olvu's windows for a failure's message: id, name, position and size of each.
  static std::string describeWindows(const QProcess& process) {
    QString out;
    for (const ShownWindow& w : shownWindowsOf(process))
      out += QStringLiteral("%1 \"%2\" %3,%4 %5x%6; ")
                 .arg(w.id, w.name)
                 .arg(w.frame.x())
                 .arg(w.frame.y())
                 .arg(w.frame.width())
                 .arg(w.frame.height());
    return out.isEmpty() ? std::string("no window of Olvu") : out.toStdString();
  }
  // Olvu's viewable windows but those that come and go by themselves (the pet, the follow
  // dot, the copy button): the panel, its previews, menus, dialogs, the status item.
  static QStringList appWindowsOf(const QProcess& process) {
    QStringList windows;
    for (const QString& id : windowIdsOf(process))
      if (!comesByItself(windowName(id))) windows.append(id);
    return windows;
  }
  // The QuickPaste panel's window (told by its role) when it is shown, else empty.
  static QString panelWindowOf(const QProcess& process) {
    for (const QString& id : appWindowsOf(process))
      if (runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-notype"),
                                            QStringLiteral("WM_WINDOW_ROLE")})
              .contains(QLatin1String("\"olvu-quick-paste\"")))
        return id;
    return {};
  }

  // Summons the panel (⌘⇧V: Super+Shift+V) and returns its window's frame on the screen once
  // it stands still; empty when it did not come up with the keyboard. A summons within 0.35 s
  // of the last hide is taken for the press that closed the panel: this waits that long first.
  static QRect summonPanelWindow(const QProcess& olvu) {
    QThread::msleep(400);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+v")});
    QString panel;
    if (!waitFor([&] {
          panel = panelWindowOf(olvu);
          return !panel.isEmpty() && panel == activeWindow();
        }))
      return {};
    return settledFrame(panel);
  }
  // Right-clicks at `at` and waits for the menu's window: a fixed wait ran out beside busy
  // loops, and the keys or the click meant for the menu reached the panel.
  static void openMenuAt(const QProcess& olvu, const QPoint& at) {
    const qsizetype before = appWindowsOf(olvu).size();
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("3")});
    EXPECT_TRUE(waitFor([&] { return appWindowsOf(olvu).size() > before; }))
        << "no menu: " << describeWindows(olvu);
    QThread::msleep(100);
  }
  // Moves the pointer to `to` as a mouse moves it, from another client: XTest motion from
  // where it is, in steps of at most 12 px, 10 ms apart (never a warp).
  static void glidePointerTo(const QPoint& to) {
    X11Connection x11;
    if (!x11.isValid()) return;
    X11Reply<xcb_query_pointer_reply_t> at(
        xcb_query_pointer_reply(x11.get(), xcb_query_pointer(x11.get(), x11.root()), nullptr));
    const QPoint from = at ? QPoint(at->root_x, at->root_y) : to;
    const int steps = std::max(1, (to - from).manhattanLength() / 12);
    for (int i = 1; i <= steps; ++i) {
      const QPoint step = from + (to - from) * i / steps;
      xcb_test_fake_input(x11.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11.root(),
                          qint16(step.x()), qint16(step.y()), 0);
      xcb_flush(x11.get());
      QThread::msleep(10);
    }
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(x11.get(), xcb_get_input_focus(x11.get()), nullptr));
  }
  // Glides to `at` and clicks the primary button `count` times, 80 ms apart.
  static void clickAt(const QPoint& at, int count = 1) {
    glidePointerTo(at);
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  }
  // A window's frame once it stood still for a few looks (a glide or the window manager's
  // placement is over).
  static QRect settledFrame(const QString& window) {
    QRect last;
    int still = 0;
    waitFor([&] {
      const QRect now = windowGeometry(window);
      still = now == last ? still + 1 : 0;
      last = now;
      return still >= 4;
    });
    return last;
  }
  static QString windowName(const QString& window) {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
  }
  static QStringList windowIdsOf(const QProcess& process) {
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(process.processId())})
        .split(u'\n', Qt::SkipEmptyParts);
  }
  // A window's frame on the screen, as the window manager placed it.
  static QRect windowGeometry(const QString& window) {
    QHash<QString, int> values;
    for (const QString& line :
         runTool(QStringLiteral("xdotool"),
                 {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
             .split(u'\n')) {
      const auto parts = line.split(u'=');
      if (parts.size() == 2) values.insert(parts[0], parts[1].toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
  }
  // A window of another process that takes pastes, started and brought to the front.
  bool startTargetInFront(PasteTargetProcess& target) const {
    return target.start(home_.file("target.json"), "paste target") && activate(target.window);
  }
  // Olvu started with the paste target in front and the keyboard's first key typed: the
  // server moves the keymap to the XTest device at its first key, and a combination typed as
  // that first key is not matched.
  bool startBehindTarget(QProcess& olvu, PasteTargetProcess& target) {
    if (!startOlvu(olvu).contains("ready") || !startTargetInFront(target)) return false;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
    return true;
  }
  // Whether a window title is the string table's `source` in one of the interface languages.
  static bool isTitled(const QString& title, const char* source) {
    for (const AppInterfaceLanguage language :
         {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::TraditionalChinese,
          AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese,
          AppInterfaceLanguage::French, AppInterfaceLanguage::German})
      if (title == AppLocalization::string(QString::fromUtf8(source), language)) return true;
    return false;
  }
  // Copies each text in turn, as another application would, each once the store holds the
  // one before: false when one never arrived.
  bool copyEachStored(const QStringList& texts) const {
    for (const QString& text : texts) {
      xclipIn("UTF8_STRING", text.toUtf8());
      if (!waitFor([&] { return storedTexts().contains(text); })) return false;
    }
    return true;
  }

  test::TempDir home_;
  test::TempDir runtime_;
  // Added to every olvu started (an input method's bus, say).
  QProcessEnvironment extraEnvironment_;
};

} // namespace olvu::test
