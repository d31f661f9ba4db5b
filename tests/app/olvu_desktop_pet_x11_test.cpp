// The desktop pet of the real program, as a user meets it: at its corner above the other
// windows without taking the keyboard, reacting to a copy made elsewhere, pasting into the
// window in front when clicked, staying where it was dragged after a restart, and absent when
// switched off.
#include "olvu_process_fixture.h"

#include "foundation/json_date.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;
using namespace std::chrono_literals;

class OlvuDesktopPetTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // The pet's desktop window while it is viewable; empty otherwise.
  static QString petWindowOf(const QProcess& olvu) {
    for (const QString& id : windowIdsOf(olvu))
      if (windowName(id) == QLatin1String("Olvu Pet")) return id;
    return {};
  }
  // Waits for the pet to come up (the program shows it after its start-up warm-up) and to
  // stand still; its window id.
  static QString waitForPet(const QProcess& olvu) {
    QString pet;
    if (!waitFor([&] { return !(pet = petWindowOf(olvu)).isEmpty(); })) return {};
    settledFrame(pet);
    return pet;
  }
  // The client windows from bottom to top, as the window manager stacks them.
  static QStringList stacking() {
    const QString line = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QStringList ids;
    const qsizetype hash = line.indexOf('#');
    if (hash < 0) return ids;
    for (const QString& part : line.mid(hash + 1).split(',', Qt::SkipEmptyParts))
      ids.append(QString::number(part.trimmed().toUInt(nullptr, 16)));
    return ids;
  }
  // The light (white) pixels inside `rect` of the screen: how many, and the tallest run of
  // them in one column. The resting pet's light pixels are its two tall eyes, or two thin
  // lines while it blinks; the "+1" it shows after a copy replaces the eyes with thinner
  // strokes, some as tall as an eye.
  struct Light {
    int count = 0;
    int tallest = 0;
  };
  static Light lightPixels(const QRect& rect) {
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                             .toImage();
    Light light;
    for (int x = 0; x < image.width(); ++x) {
      int run = 0;
      for (int y = 0; y < image.height(); ++y) {
        run = qGray(image.pixel(x, y)) > 200 ? run + 1 : 0;
        light.count += run > 0;
        light.tallest = std::max(light.tallest, run);
      }
    }
    return light;
  }
  // Does `act` until `done` holds, a few times: while the pet's entrance plays, its window
  // lets the pointer through.
  static bool retried(const std::function<void()>& act, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      act();
      if (waitUntil(done, 4s, 50ms)) return true;
    }
    return false;
  }
  // A click of `button` on the middle of `frame`.
  static void clickOn(const QRect& frame, const char* button) {
    runTool("xdotool", {"mousemove", QString::number(frame.center().x()),
                        QString::number(frame.center().y()), "click", button});
  }
  // Drags the pet with the real pointer from `from` to `to`: the drag begins a few points
  // away (the pet keeps its offset to the pointer from there), then goes on in steps.
  static void drag(const QPoint& from, const QPoint& to) {
    auto pointerTo = [](const QPoint& at) {
      runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    };
    pointerTo(from);
    runTool("xdotool", {"mousedown", "1"});
    const QPoint begin = from - QPoint(8, 8);
    pointerTo(begin);
    for (int step = 1; step <= 8; ++step)
      pointerTo(begin + (to - begin) * step / 8);
    runTool("xdotool", {"mouseup", "1"});
  }
};

// With a window of another program in front: the pet comes up at the lower right corner of
// the work area, kept above the others on every desktop and out of the task bar, and the
// window in front keeps the keyboard. A copy made elsewhere shows its reaction; a click on
// the pet pastes that copy into the window in front, which keeps the keyboard.
TEST_F(OlvuDesktopPetTest, ThePetSitsInItsCornerReactsToACopyAndPastesWhenClicked) {
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  const QString pet = waitForPet(olvu);
  ASSERT_FALSE(pet.isEmpty()) << "no pet window came up";
  EXPECT_EQ(activeWindow(), QString::number(target.window));

  const QRect frame = windowGeometry(pet);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(frame.size(), QSize(120, 120));
  EXPECT_EQ(frame.right(), work.right() - 16);
  EXPECT_EQ(frame.bottom(), work.bottom() - 54);
  const QString states = runTool("xprop", {"-id", pet, "_NET_WM_STATE"});
  for (const char* state :
       {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    EXPECT_TRUE(states.contains(state)) << state << " missing: " << states.toStdString();
  // On every desktop (the window manager keeps that as the desktop number, not a state).
  EXPECT_TRUE(runTool("xprop", {"-id", pet, "_NET_WM_DESKTOP"}).contains("4294967295"));
  const QStringList order = stacking();
  EXPECT_GT(order.indexOf(pet), order.indexOf(QString::number(target.window)))
      << order.join(' ').toStdString();

  // At rest: the open eyes at their most light pixels, in the middle of the body where the
  // eyes and the mark are drawn.
  const QRect body = frame.adjusted(30, 30, -30, -30);
  int eyes = 0;
  waitUntil(
      [&] {
        eyes = std::max(eyes, lightPixels(body).count);
        return false;
      },
      1500ms, 50ms);
  ASSERT_GT(eyes, 100) << "no eyes on the resting pet";
  const QString text = QStringLiteral("copied beside the pet");
  test::xclipIn("UTF8_STRING", text.toUtf8());
  Light seen;
  EXPECT_TRUE(waitFor([&] {
    seen = lightPixels(body);
    return seen.count > 0 && seen.count < eyes * 6 / 10 && seen.tallest >= 12;
  })) << "no reaction: last "
      << seen.count << " light pixels, " << eyes << " at rest";
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));
  EXPECT_EQ(activeWindow(), QString::number(target.window));

  ASSERT_TRUE(retried([&] { clickOn(frame, "1"); }, [&] { return target.pastes() > 0; }))
      << "the click pasted nothing";
  EXPECT_EQ(target.report().value("text").toString(), text);
  EXPECT_EQ(target.pastes(), 1);
  EXPECT_EQ(activeWindow(), QString::number(target.window));
  stop(olvu);
}

// A drag moves the pet; quit and started again, it is where it was left.
TEST_F(OlvuDesktopPetTest, ADraggedPetIsWhereItWasLeftAfterARestart) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QString pet = waitForPet(olvu);
  ASSERT_FALSE(pet.isEmpty());
  const QRect home = windowGeometry(pet);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint target = work.center() - QPoint(150, 100);
  QRect moved;
  ASSERT_TRUE(retried([&] { drag(home.center(), target); },
                      [&] {
                        moved = windowGeometry(pet);
                        return (moved.center() - target).manhattanLength() <= 24;
                      }))
      << moved.x() << "," << moved.y();
  // Let it settle where it was dropped.
  ASSERT_FALSE(waitForPet(olvu).isEmpty());
  moved = windowGeometry(pet);
  quitCleanly(olvu);
  ASSERT_EQ(olvu.state(), QProcess::NotRunning);

  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  pet = waitForPet(again);
  ASSERT_FALSE(pet.isEmpty());
  EXPECT_EQ(windowGeometry(pet), moved);
  quitCleanly(again);
}

// A drag from the middle of the pet in a few steps leaves the point grabbed under the
// pointer: the window moved exactly as far as the pointer did (nothing near an edge to keep
// it from there).
TEST_F(OlvuDesktopPetTest, TheGrabbedPointStaysUnderThePointer) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  const QString pet = waitForPet(olvu);
  ASSERT_FALSE(pet.isEmpty());
  const QRect home = windowGeometry(pet);
  const QPoint by(-724, -386);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_TRUE(work.contains(home.translated(by))) << "the screen is too small for this drag";
  const auto pointerTo = [](const QPoint& at) {
    runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  };
  QRect moved;
  ASSERT_TRUE(retried(
      [&] {
        const QPoint from = windowGeometry(pet).center();
        pointerTo(from);
        runTool("xdotool", {"mousedown", "1"});
        for (int step = 1; step <= 6; ++step)
          pointerTo(from + by * step / 6);
        runTool("xdotool", {"mouseup", "1"});
      },
      [&] { return windowGeometry(pet).topLeft() != home.topLeft(); }));
  ASSERT_FALSE(waitForPet(olvu).isEmpty());
  moved = windowGeometry(pet);
  EXPECT_EQ(moved.topLeft(), home.topLeft() + by)
      << moved.x() << "," << moved.y() << " from " << home.x() << "," << home.y();
  stop(olvu);
}

// Switched off in the stored settings before the start: no pet window comes up, not even
// after the start-up warm-up that shows it otherwise.
TEST_F(OlvuDesktopPetTest, NoPetComesUpWhenItIsSwitchedOff) {
  QProcess first;
  QElapsedTimer shown;
  shown.start();
  ASSERT_TRUE(startOlvu(first).contains("ready"));
  ASSERT_FALSE(waitForPet(first).isEmpty());
  const qint64 tookMs = shown.elapsed();
  quitCleanly(first);
  ASSERT_EQ(queryStore("settings.store", "SELECT ZENABLEDESKTOPPET FROM ZAPPSETTINGS"), "1");
  ASSERT_EQ(QProcess::execute("sqlite3", {home_.file("data/com.brinmoor.olvu/OlvuStores/"
                                                     "settings.store"),
                                          "UPDATE ZAPPSETTINGS SET ZENABLEDESKTOPPET = 0"}),
            0);

  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  // Twice as long as the pet took to come up before, and at least the warm-up and more.
  const auto watch = std::chrono::milliseconds(std::max<qint64>(2 * tookMs, 6000));
  EXPECT_FALSE(waitUntil([&] { return !petWindowOf(olvu).isEmpty(); }, watch, 100ms));
  quitCleanly(olvu);
}

// The stored end of a temporary hide; none while the pet is not sent away.
std::optional<QDateTime> storedHiddenUntil(const test::OlvuProcessTest& test) {
  const QString value =
      test.queryStore("settings.store", "SELECT ZDESKTOPPETHIDDENUNTIL FROM ZAPPSETTINGS");
  if (value.isEmpty()) return std::nullopt;
  return JsonDate::fromSeconds(value.toDouble());
}

// The pet's menu sends it away for 30 minutes: the deadline is stored, the pet goes and stays
// away after a restart; the status menu's summon brings it back and clears the deadline.
TEST_F(OlvuDesktopPetTest, TheMenuSendsThePetAwayAcrossARestartUntilItIsSummoned) {
  QProcess tray;
  if (!startTrayHost(tray)) GTEST_SKIP() << "trayer is not installed";
  QProcess olvu;
  QString out = startOlvuWithStatusItem(olvu);
  ASSERT_TRUE(out.contains("status item shown")) << out.toStdString();
  const QString pet = waitForPet(olvu);
  ASSERT_FALSE(pet.isEmpty());
  const QRect frame = windowGeometry(pet);

  // Right-click, then from the keyboard: the last entry is the hide submenu, its first entry
  // the 30 minutes.
  ASSERT_TRUE(retried([&] { clickOn(frame, "3"); }, [&] { return appWindowsOf(olvu).size() >= 2; }))
      << "no menu";
  const QDateTime chosen = QDateTime::currentDateTimeUtc();
  runTool("xdotool", {"key", "Up"});
  runTool("xdotool", {"key", "Right"});
  QThread::msleep(200);
  runTool("xdotool", {"key", "Return"});
  std::optional<QDateTime> until;
  ASSERT_TRUE(waitFor([&] { return (until = storedHiddenUntil(*this)).has_value(); }));
  EXPECT_NEAR(double(chosen.secsTo(*until)), 1800, 30);
  EXPECT_TRUE(waitFor([&] { return petWindowOf(olvu).isEmpty(); }));
  quitCleanly(olvu);

  QProcess again;
  out = startOlvuWithStatusItem(again);
  ASSERT_TRUE(out.contains("status item shown")) << out.toStdString();
  // Past the start-up warm-up that would show it: still away, the deadline kept.
  EXPECT_FALSE(waitUntil([&] { return !petWindowOf(again).isEmpty(); }, 6s, 100ms));
  EXPECT_EQ(storedHiddenUntil(*this), until);

  // The status item's menu (its only viewable window now), fourth entry: the summon.
  const QStringList windows = appWindowsOf(again);
  ASSERT_EQ(windows.size(), 1) << windows.join(' ').toStdString();
  // A press that comes while the tray host still holds the pointer is lost: again then.
  ASSERT_TRUE(retried([&] { clickOn(windowGeometry(windows.first()), "3"); },
                      [&] { return appWindowsOf(again).size() >= 2; }))
      << "no status menu";
  for (int down = 0; down < 4; ++down)
    runTool("xdotool", {"key", "Down"});
  runTool("xdotool", {"key", "Return"});
  const QString back = waitForPet(again);
  ASSERT_FALSE(back.isEmpty()) << "the summon brought no pet";
  EXPECT_EQ(windowGeometry(back), frame);
  EXPECT_TRUE(waitFor([&] { return !storedHiddenUntil(*this); }));
  quitCleanly(again);
  tray.terminate();
  tray.waitForFinished(5000);
}

} // namespace
} // namespace olvu
