#include "quickpaste/searchbar/search_prompt_view.h"

#include "foundation/manual_clock.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/recording_search_services_fixture.h"
#include "quickpaste/searchbar/search_prompt_cycler.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// A translucent window painting a background over its whole area, as the panel does: every
// pixel the prompt repaints makes it paint there too.
class TranslucentHost final : public QWidget {
public:
  TranslucentHost() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(40, 40, 40, 160));
  }
};

// Every paint event of the host's widgets, as a rectangle in the host's coordinates.
class PaintLog final : public QObject {
public:
  explicit PaintLog(QWidget& host) : host_(host) {}
  struct Paint {
    QWidget* widget;
    QRect rect;
  };
  QList<Paint> paints;

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Paint && widget &&
        (widget == &host_ || host_.isAncestorOf(widget))) {
      const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
      paints.push_back({widget, QRect(widget->mapTo(&host_, r.topLeft()), r.size())});
    }
    return false;
  }

private:
  QWidget& host_;
};

TEST(SearchPromptViewTest, AnimationFramesRepaintOnlyTheMessagesPixels) {
  struct Case {
    const char* name;
    int barWidth;
    QString message;
  };
  const Case cases[] = {
      {"short message, fade and sweep", 600, QStringLiteral("搜索剪贴板中内容")},
      {"message wider than the field scrolls", 260,
       QStringLiteral("搜索剪贴板中内容，支持模糊搜索，*代表1个字，**代表多个字")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    QuickPastePanelFlowState state;
    RecordingSearchServices services;
    QuickPasteSearchController controller{clock, state, services};
    TranslucentHost host;
    auto* bar = new QuickPasteSearchBar(clock, state, controller, &host);
    host.resize(c.barWidth + 40, 80);
    bar->setGeometry(20, 18, c.barWidth, 44);
    host.show();
    // Activation repaints the whole window once: let it land before counting frames.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    SearchPromptView& prompt = *bar->prompt();
    prompt.setMessages({c.message});
    // The focused field's blinking cursor repaints on real time: not the prompt's doing.
    bar->field()->clearFocus();
    QTest::qWait(50);
    ASSERT_TRUE(prompt.isVisible());

    PaintLog log(host);
    qApp->installEventFilter(&log);
    const auto inHost = [&](QRect r) { return QRect(prompt.mapTo(&host, r.topLeft()), r.size()); };
    QRect previous = inHost(prompt.textRect());
    int promptFrames = 0;
    // Fade in, the sweep, the rest, the fade out and the next message: 5 s of frames.
    for (int frame = 0; frame < 320; ++frame) {
      log.paints.clear();
      clock.advance(16ms);
      QApplication::processEvents();
      // The window paints on its own update timer, so one paint may carry several frames:
      // it may cover where the message was since the last paint and where it is now.
      const QRect now = inHost(prompt.textRect());
      const QRect allowed = previous | now;
      previous = log.paints.isEmpty() ? allowed : now;
      for (const auto& paint : log.paints) {
        SCOPED_TRACE(testing::Message()
                     << "frame " << frame << ", " << paint.widget->metaObject()->className());
        EXPECT_TRUE(allowed.contains(paint.rect))
            << "painted " << paint.rect.x() << "," << paint.rect.y() << " " << paint.rect.width()
            << "x" << paint.rect.height() << " outside " << allowed.x() << "," << allowed.y() << " "
            << allowed.width() << "x" << allowed.height();
        if (paint.widget == &prompt) ++promptFrames;
      }
    }
    qApp->removeEventFilter(&log);
    // The check means something: frames were drawn, and the message covers less than the
    // prompt, let alone the window.
    EXPECT_GT(promptFrames, 40);
    EXPECT_LT(prompt.textRect().width() * prompt.textRect().height(),
              host.width() * host.height() / 8);
  }
}

TEST(SearchPromptViewTest, TheMessageIsDrawnWithinItsRectangleAndSweptInTheBand) {
  ManualClock clock;
  SearchPromptView prompt(clock);
  prompt.resize(400, 30);
  prompt.setColors(QColor(0, 0, 0), QColor(0, 0, 255));
  prompt.setMessages({QStringLiteral("搜索剪贴板中内容")});
  prompt.show();
  QApplication::processEvents();
  // Fully faded in, then halfway through the sweep.
  clock.advance(240ms);
  while (prompt.cycler().sweepProgress() < 0.45)
    clock.advance(16ms);
  QImage shot(prompt.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::white);
  prompt.render(&shot, {}, {}, QWidget::DrawChildren);
  const QRect inside = prompt.textRect();
  int inked = 0, blue = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c == Qt::white) continue;
      ++inked;
      EXPECT_TRUE(inside.contains(x, y)) << x << "," << y;
      if (c.blue() > c.red() + 40) ++blue;
    }
  }
  EXPECT_GT(inked, 50);
  // The sweep colour shows through the band, not across the whole message.
  EXPECT_GT(blue, 5);
  EXPECT_LT(blue, inked / 2);
}

} // namespace
} // namespace olvu
