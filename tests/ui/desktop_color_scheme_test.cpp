#include "ui/desktop_color_scheme.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(DesktopColorSchemeTest, DarkWhenTheWindowIsDarkerThanItsText) {
  struct Row {
    QColor window;
    QColor text;
    ColorScheme expected;
  };
  const Row rows[] = {
      {QColor(0xEF, 0xEF, 0xEF), Qt::black, ColorScheme::Light},
      {QColor(0x35, 0x35, 0x35), Qt::white, ColorScheme::Dark},
      // A mid-grey window with light text (some dark themes) is still dark.
      {QColor(0x80, 0x80, 0x80), QColor(0xF0, 0xF0, 0xF0), ColorScheme::Dark},
      // Equal lightness gives no reason to switch: light.
      {Qt::gray, Qt::gray, ColorScheme::Light},
  };
  for (const Row& row : rows) {
    QPalette palette;
    palette.setColor(QPalette::Window, row.window);
    palette.setColor(QPalette::WindowText, row.text);
    EXPECT_EQ(desktopColorScheme(palette), row.expected) << row.window.name().toStdString();
  }
}

} // namespace
} // namespace olvu
