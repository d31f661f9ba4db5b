// The recognised-text window on an X display: clicking its close button closes it and hands
// the keyboard back to the panel, as Escape does; each copy button, clicked as a user clicks,
// copies and shows "已复制到剪贴板" at its top.
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/browser/ocr_result_window.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/preview/ocr_token_chips_view.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"
#include "ui/quick_paste_status_toast.h"

#include <QAbstractButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;

void clickAt(QPoint global) {
  // With --sync xdotool returns only after the pointer has moved, so the click cannot land at the
  // old position.
  runTool("xdotool",
          {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
  runTool("xdotool", {"click", "1"});
}

QPoint centreOf(const QWidget& widget) {
  return widget.mapToGlobal(widget.rect().center());
}

TEST(OCRResultWindowX11, CloseClosesAndEachCopyConfirmsItself) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ManualClock clock;
  FakeScreens screens;
  screens.setDisplays({DisplayInfo{1, QStringLiteral("one"), QRectF(0, 0, 1280, 800),
                                   QRectF(0, 0, 1280, 800), 1, true}});
  FakePanelWindowSystem windows;
  QStringList copies;
  int closes = 0;
  // The locale is fixed, so the message expected later does not depend on the machine's settings.
  // Copies are recorded and answered as successful.
  OCRResultWindow window(screens, clock, windows,
                         {.copyText =
                              [&](const QString& text) {
                                copies << text;
                                return true;
                              },
                          .locale = [] { return QLocale(QLocale::Chinese, QLocale::China); },
                          .appearance = {},
                          .closed = [&] { ++closes; }});
  // Both rounds use the same window, so the second also shows that it can be presented again after
  // its close button was used. The copy buttons take turns, one per round.
  for (int round = 1; round <= 2; ++round) {
    window.configureContent({.ocrText = QStringLiteral("扫描 结果 ok"),
                             .title = QStringLiteral("OCR 识别结果"),
                             .emptyStateTitle = QStringLiteral("未识别到文字内容")});
    window.setPanelFrame(QRectF(200, 150, 480, 320));
    window.presentPanelNow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.panel()->windowHandle())) << round;
    // These clicks pass through the X server, so the window gets a moment to settle after it is
    // first exposed.
    QThread::msleep(200);
    auto* view = window.panel()->findChild<OCRResultPanelView*>();
    ASSERT_TRUE(view);
    QuickPasteStatusToast* toast = view->toastView();
    ASSERT_TRUE(toast);
    // In the second round this also catches a confirmation left over from the first.
    EXPECT_FALSE(toast->isVisible());

    if (round == 1) {
      clickAt(centreOf(*view->findChild<QAbstractButton*>(QStringLiteral("copyAll"))));
      ASSERT_TRUE(test::waitUntil([&] { return toast->isVisible(); })) << "copy all confirms";
      EXPECT_EQ(copies, QStringList{"扫描 结果 ok"});
    } else {
      // The second word picked (the chips' own clicks are tested with the view).
      OCRTokenChipsView* chips = view->chips();
      // Counting from 0, word 1 of the text is \"结果\". The selection is set in code, and the test
      // calls the callback itself to announce it, before the real click on the copy button.
      chips->setSelection({1});
      chips->onSelectionChanged();
      clickAt(centreOf(*view->findChild<QAbstractButton*>(QStringLiteral("copySelected"))));
      ASSERT_TRUE(test::waitUntil([&] { return toast->isVisible(); })) << "copy selected confirms";
      // The first round's text is still at index 0. If the second copy never came, value() gives
      // an empty string and the check fails without reading past the end.
      EXPECT_EQ(copies.value(1), "结果");
    }
    EXPECT_EQ(toast->content().message,
              AppLocalization::string(QStringLiteral("已复制到剪贴板"),
                                      QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_LT(toast->geometry().top(), 30) << "at the top of the panel";
    // Centres are whole pixels, so an odd width may put them 1 apart.
    EXPECT_NEAR(toast->geometry().center().x(), view->width() / 2, 1);

    clickAt(centreOf(*view->findChild<QAbstractButton*>(QStringLiteral("close"))));
    ASSERT_TRUE(test::waitUntil([&] { return !window.isVisible(); })) << round;
    // The count runs over both rounds, so being equal to the round means one call per closing.
    EXPECT_EQ(closes, round) << "the keyboard was not handed back";
  }
}

} // namespace
} // namespace olvu
