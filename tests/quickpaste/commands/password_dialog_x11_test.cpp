// The password dialog on a real X server with a window manager: above other windows that
// ask to stay on top (the pinned QuickPaste panel does), with the keyboard in its field.
#include "platform/linux/password_dialog_prompt.h"
#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(PasswordDialogX11Test, OpensAboveAPinnedWindowWithTheFocusInItsField) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X display";
  QWidget pinned(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  pinned.resize(800, 300);
  pinned.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pinned));

  PasswordDialogPrompt prompt;
  ASSERT_TRUE(prompt.canPrompt());
  prompt.open(
      {QStringLiteral("Unlock Olvu"), QStringLiteral("tester")}, [](SecretBytes) {}, [] {});
  QDialog* dialog = prompt.dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 10000));
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 10000));
  EXPECT_TRUE(test::runTool("xprop", {"-id", QString::number(dialog->winId()), "_NET_WM_STATE"})
                  .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
  // Stacked above the pinned window: both are managed, so both are in the window manager's
  // stacking list (bottom to top) once it has taken the dialog on.
  const auto stackingOrder = [] {
    const QString stacking = test::runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QStringList ids;
    for (const QString& hex : stacking.section('#', 1).split(',', Qt::SkipEmptyParts))
      ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
    return ids;
  };
  qsizetype dialogAt = -1;
  qsizetype pinnedAt = -1;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList ids = stackingOrder();
        dialogAt = ids.indexOf(QString::number(dialog->winId()));
        pinnedAt = ids.indexOf(QString::number(pinned.winId()));
        return dialogAt >= 0 && pinnedAt >= 0 && dialogAt > pinnedAt;
      },
      10000))
      << "dialog at " << dialogAt << ", pinned window at " << pinnedAt << " of the stacking list";
  EXPECT_GE(dialogAt, 0);
  EXPECT_GE(pinnedAt, 0);
  prompt.close();
  EXPECT_FALSE(prompt.isOpen());
}

} // namespace
} // namespace olvu
