#include "foundation/manual_clock.h"
#include "settings/shell/settings_shortcut_tooltip.h"
#include "ui/toolbar_hint_tooltip.h"

#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

void hover(QWidget& widget, bool inside) {
  if (inside) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&widget, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
  }
}

// Shown 1 s after the pointer rests, 8 pt under the button with their trailing edges lined
// up and inside the button's window (also when the button got its window after the hint was
// put on it, as the shortcut rows do); gone when it leaves; an empty title never shows.
TEST(SettingsShortcutTooltip, ShowsAfterOneSecondBelowItsButton) {
  for (const bool placedLater : {false, true}) {
    SCOPED_TRACE(placedLater ? "button placed after the hint" : "button placed first");
    ManualClock clock;
    QWidget window;
    window.resize(500, 300);
    auto* button = new QPushButton(placedLater ? nullptr : &window);
    auto* empty = new QPushButton(&window);
    empty->setGeometry(100, 40, 28, 28);
    ToolbarHintTooltip* bubble =
        installSettingsShortcutTooltip(*button, QStringLiteral("恢复默认快捷键"), clock);
    ToolbarHintTooltip* silent = installSettingsShortcutTooltip(*empty, QString(), clock);
    button->setParent(&window);
    button->setGeometry(300, 40, 28, 28);
    window.show();
    hover(*button, true);
    clock.advance(std::chrono::milliseconds(900));
    EXPECT_FALSE(bubble->isVisible());
    clock.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->parentWidget(), &window);
    EXPECT_EQ(bubble->geometry().right(), button->geometry().right());
    EXPECT_EQ(bubble->y(), button->geometry().bottom() + 1 + 8);
    hover(*button, false);
    EXPECT_FALSE(bubble->isVisible());
    hover(*empty, true);
    clock.advance(std::chrono::seconds(2));
    EXPECT_FALSE(silent->isVisible());
  }
}

} // namespace
} // namespace olvu
