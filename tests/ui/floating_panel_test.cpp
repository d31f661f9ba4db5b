#include "ui/floating_panel.h"
#include "ui/olvu_app_icon.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

// A pointer tool window is made for every copy: it carries one small size of the app's icon,
// not all seven that its native window would convert and send to the X server each time; a
// window of the app's own keeps them all.
TEST(FloatingPanel, APointerToolWindowCarriesOnlyTheSmallestAppIcon) {
  const QIcon before = QApplication::windowIcon();
  QApplication::setWindowIcon(olvuAppIcon());
  ASSERT_GT(QApplication::windowIcon().availableSizes().size(), 1);
  std::unique_ptr<QWidget> tool(FloatingPanel::createPointerToolWindow(QStringLiteral("Dot")));
  EXPECT_EQ(tool->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
  // Its QWindow holds it before the native window is made, which converts the QWindow's icon
  // (or, with none, the app's) as it is made.
  EXPECT_FALSE(tool->testAttribute(Qt::WA_WState_Created));
  ASSERT_NE(tool->windowHandle(), nullptr);
  EXPECT_EQ(tool->windowHandle()->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
  QWidget own;
  EXPECT_EQ(own.windowIcon().availableSizes().size(),
            QApplication::windowIcon().availableSizes().size());
  QApplication::setWindowIcon(before);
}

} // namespace
} // namespace olvu
