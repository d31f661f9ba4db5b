#include "features/pet/desktop_pet_window.h"
#include "foundation/manual_clock.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// Clicks on the pet's window as the window system delivers them: each event carries the X
// server's time, and the event loop may hand it over late (a busy machine).
class DesktopPetClicksTest : public ::testing::Test {
protected:
  void SetUp() override {
    DesktopPetPointerHandlers handlers;
    handlers.primaryClick = [this] { ++clicks; };
    handlers.doubleClick = [this] { ++doubleClicks; };
    handlers.dragBegan = [this](QPointF p) { dragBegan.append(p); };
    handlers.dragChanged = [this](QPointF p) { dragChanged.append(p); };
    window = std::make_unique<DesktopPetWindow>(
        clock, [] { return DesktopPetViewModel{}; }, std::move(handlers));
    window->resize(120, 120);
    at = window->interactiveRect().center();
  }
  void send(QEvent::Type type, quint64 serverTime) {
    QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(serverTime);
    QCoreApplication::sendEvent(window.get(), &event);
  }
  // A press and its release 60 ms later (server time), handed over at once. Qt hands a widget
  // the second press of a quick pair as a double click instead of a press.
  void click(quint64 serverTime, QEvent::Type press = QEvent::MouseButtonPress) {
    send(press, serverTime);
    send(QEvent::MouseButtonRelease, serverTime + 60);
  }

  ManualClock clock;
  std::unique_ptr<DesktopPetWindow> window;
  QPointF at;
  int clicks = 0;
  int doubleClicks = 0;
  QList<QPointF> dragBegan, dragChanged;
};

// Two clicks whose presses lie within the desktop's double-click interval (by the events'
// own times) are one double click and no single click, however late the second is handed
// over and whether it comes as a press or as Qt's double click; further apart they are two
// single clicks.
TEST_F(DesktopPetClicksTest, DoubleClicksAreJudgedByTheEventTimesAndTheDesktopInterval) {
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  ASSERT_GT(interval, 150);
  struct Row {
    int pressGap;         // between the two presses, server time
    int deliveredAfterMs; // wall time from the first release to the second press's delivery
    int expectedClicks;
    int expectedDoubleClicks;
  };
  const Row rows[] = {
      {80, 20, 0, 1},
      {interval - 40, interval - 100, 0, 1},
      {interval - 40, interval - 80, 0, 1},
      {interval + 40, interval + 30, 2, 0},
  };
  quint64 time = 10'000;
  for (const QEvent::Type second : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick})
    for (const Row& row : rows) {
      clicks = doubleClicks = 0;
      clock.advance(5000ms);
      time += 5000;
      click(time);
      clock.advance(std::chrono::milliseconds(row.deliveredAfterMs));
      click(time + quint64(row.pressGap), second);
      clock.advance(2000ms);
      EXPECT_EQ(clicks, row.expectedClicks) << row.pressGap << " ms apart, " << second;
      EXPECT_EQ(doubleClicks, row.expectedDoubleClicks) << row.pressGap << " ms apart, " << second;
    }
}

// A second press that reaches the widget both as a press and as a double click (one X event)
// is one double click, and its release starts no single click.
TEST_F(DesktopPetClicksTest, OnePressHandedOverTwiceIsTakenOnce) {
  click(10'000);
  send(QEvent::MouseButtonPress, 10'150);
  send(QEvent::MouseButtonDblClick, 10'150);
  send(QEvent::MouseButtonRelease, 10'210);
  clock.advance(2000ms);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(clicks, 0);
}

// A pointer that is 120 px away by the first motion the pet hears: the drag holds the pet by
// the point pressed, which stays under the pointer.
TEST_F(DesktopPetClicksTest, ADragHoldsThePetByThePointPressed) {
  const QPointF pressed = window->mapToGlobal(at);
  send(QEvent::MouseButtonPress, 1000);
  QMouseEvent move(QEvent::MouseMove, at - QPointF(120, 64), pressed - QPointF(120, 64),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &move);
  EXPECT_EQ(dragBegan, QList<QPointF>{pressed});
  EXPECT_EQ(dragChanged, QList<QPointF>{pressed - QPointF(120, 64)});
}

} // namespace
} // namespace olvu
