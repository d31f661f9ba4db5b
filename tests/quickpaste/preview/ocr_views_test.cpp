/*
 * Checks how OCR chips are laid out and how the result panel answers the mouse. The layout test is
 * plain arithmetic and needs no window; the panel tests show a real view and send events to the
 * chips' viewport or to the child under the pointer. A selection outlives the drag that made it,
 * so the steps of the drag test build on one another. Copying goes through a callback whose result
 * decides whether the toast appears.
 */
#include "foundation/manual_clock.h"
#include "quickpaste/preview/ocr_result_panel_view.h"
#include "quickpaste/preview/ocr_token_chips_view.h"
#include "ui/preview_status_toast_state.h"
#include "ui/window_drag_region.h"

#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(OCRTokenFlow, WrapsBeforeTheChipThatWouldPassTheWidth) {
  // With gaps of 8 across and 6 down, the second chip ends at 48 + 50 = 98 and fits in 100. The
  // third would end at 136, so it starts a row at y = 24 + 6 = 30, below the taller chip; the
  // fourth starts at 30 + 20 + 6 = 56.
  const QList<QSizeF> sizes{{40, 20}, {50, 24}, {30, 20}, {200, 20}};
  const OCRTokenFlow flow = OCRTokenFlow::arrange(100, sizes, 8, 6);
  EXPECT_EQ(flow.positions,
            (QList<QPointF>{{0, 0}, {48, 0}, {0, 30}, {0, 56}})); // a wide chip gets a row
  EXPECT_EQ(flow.size, QSizeF(200, 76));
  // A width of 0 turns wrapping off: the last chip starts at 40 + 8 + 50 + 8 + 30 + 8 = 144 on the
  // first row.
  EXPECT_EQ(OCRTokenFlow::arrange(0, sizes, 8, 6).positions.last(), QPointF(144, 0));
}

TEST(OCRResultPanelView, DragSelectsMixedTokensAndCopiesByTheWordRule) {
  ManualClock clock;
  PreviewStatusToastState toast(clock);
  QStringList copies;
  bool copyWorks = true;
  OCRResultPanelView view(
      QStringLiteral("扫描 Olvu 2024 结果，ok"), {"OCR 识别结果", "未识别到文字内容"},
      [&](const QString& text) {
        if (copyWorks) copies.append(text);
        return copyWorks;
      },
      &toast, QLocale(QLocale::Chinese, QLocale::China));
  view.resize(600, 300);
  view.show();
  // The chip indexes below rest on these five tokens, so the test stops here if the split differs.
  ASSERT_EQ(view.tokens(), (QStringList{"扫描", "Olvu", "2024", "结果", "ok"}));
  OCRTokenChipsView* chips = view.chips();
  QWidget* port = chips->viewport();
  auto centre = [&](int i) { return chips->chipRect(i).center().toPoint(); };
  // Drag from the first chip across four chips and back over the second.
  QTest::mousePress(port, Qt::LeftButton, {}, centre(0));
  for (int i : {1, 2, 3, 1}) {
    // Built by hand so that the move changes no button yet reports the left one as held, as a drag
    // does.
    QMouseEvent move(QEvent::MouseMove, centre(i), port->mapToGlobal(centre(i)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
  }
  QTest::mouseRelease(port, Qt::LeftButton, {}, centre(3));
  EXPECT_EQ(chips->selection(), (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(view.summaryText(), QStringLiteral("扫描 Olvu 2024 结果"));
  view.copySelected();
  // Unlike the summary, the copied text has a space only between the neighbours Olvu and 2024.
  EXPECT_EQ(copies, QStringList{"扫描Olvu 2024结果"});
  EXPECT_TRUE(toast.isVisible());

  // A drag starting on a picked chip unpicks what it passes; a click toggles one chip.
  QTest::mousePress(port, Qt::LeftButton, {}, centre(1));
  QMouseEvent move(QEvent::MouseMove, centre(2), port->mapToGlobal(centre(2)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(port, &move);
  QTest::mouseRelease(port, Qt::LeftButton, {}, centre(2));
  EXPECT_EQ(chips->selection(), (QList<int>{0, 3}));
  QTest::mouseClick(port, Qt::LeftButton, {}, centre(4));
  EXPECT_EQ(chips->selection(), (QList<int>{0, 3, 4}));

  toast.reset(false);
  copyWorks = false;
  view.copyAll();
  EXPECT_FALSE(toast.isVisible());
}

// The header's title lies over the window's drag strip; the empty state has no copy-all
// button; the divider's ends follow the scheme.
TEST(OCRResultPanelView, TitleDragsTheWindowAndTheDividerFollowsTheScheme) {
  ManualClock clock;
  PreviewStatusToastState toast(clock);
  for (const QString& text : {QStringLiteral("Olvu ok"), QString()}) {
    OCRResultPanelView view(
        text, {"OCR 识别结果", "未识别到文字内容"}, [](const QString&) { return true; }, &toast,
        QLocale::c());
    view.resize(420, 300);
    view.show();
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("copyAll")) != nullptr, !text.isEmpty());
    WindowDragRegion* region = view.dragRegion();
    ASSERT_TRUE(region);
    int moveRequests = 0;
    region->setMoveStarter([&moveRequests](QWindow&) { return ++moveRequests > 0; });
    EXPECT_EQ(region->height(), 24);
    // A press on the title reaches the strip under it.
    const QPoint onTitle = region->mapTo(&view, QPoint(10, 12));
    // The press goes to the topmost child at that point, in its own coordinates; a title that kept
    // the press would leave the count at 0.
    QTest::mousePress(view.childAt(onTitle), Qt::LeftButton, {},
                      view.childAt(onTitle)->mapFrom(&view, onTitle));
    EXPECT_EQ(moveRequests, 1) << text.toStdString();
  }
  struct Case {
    bool dark;
    QColor end;
  } cases[] = {{true, QColor::fromRgbF(1, 1, 1, 0.08f)}, {false, QColor::fromRgbF(0, 0, 0, 0.06f)}};
  for (const Case& c : cases) {
    const QGradientStops stops =
        OCRResultPanelView::dividerGradient(QRectF(14, 30, 392, 1), c.dark, QColor(0, 128, 255))
            .stops();
    ASSERT_EQ(stops.size(), 3);
    // Only the last stop depends on the scheme; the middle one is the accent colour passed in, at
    // alpha 0.16.
    EXPECT_EQ(stops[0].second, QColor::fromRgbF(1, 1, 1, 0.28f));
    EXPECT_EQ(stops[1].second, QColor::fromRgbF(0, 128 / 255.0f, 1, 0.16f));
    EXPECT_EQ(stops[2].second, c.end);
  }
}

} // namespace
} // namespace olvu
