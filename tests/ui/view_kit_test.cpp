#include "foundation/manual_clock.h"
#include "ui/file_type_icon.h"
#include "ui/symbol_icon.h"
#include "ui/toolbar_hint_tooltip.h"
#include "ui/toolbar_hover_intent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(SymbolIcon, DrawsKnownSymbolsInTheAskedColourOnly) {
  // Drawn again in another colour and size right after: the rendered pixmaps are kept, and
  // none may stand in for another look.
  const QColor blue(10, 120, 250);
  const QColor red(230, 40, 20);
  for (const auto& [tint, side] :
       {std::pair{blue, 18}, std::pair{red, 18}, std::pair{red, 24}, std::pair{blue, 18}}) {
    const QImage image =
        SymbolIcon::pixmap(QStringLiteral("arrow.down.circle"), QSize(side, side), tint).toImage();
    ASSERT_EQ(image.size(), QSize(side, side));
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Faint edge pixels lose precision to premultiplication; solid ones show the colour.
        if (pixel.alpha() < 160) continue;
        ++painted;
        EXPECT_NEAR(pixel.blue(), tint.blue(), 3);
        EXPECT_NEAR(pixel.red(), tint.red(), 3);
      }
    EXPECT_GT(painted, 20);
  }
  const QColor tint = blue;
  // Unknown names and names that try to leave the symbol folder draw nothing.
  for (const char* name : {"no.such.symbol", "../icons/olvu", ""})
    EXPECT_TRUE(SymbolIcon::pixmap(QString::fromUtf8(name), QSize(18, 18), tint).isNull()) << name;
}

// Without an icon theme a file type still gets a picture: the app's own document symbol, or
// its folder symbol for a folder, drawn at the size asked for.
TEST(FileTypeIcon, FallsBackToTheAppsOwnSymbolsWithoutATheme) {
  const QStringList themePaths = QIcon::themeSearchPaths();
  const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
  QIcon::setThemeSearchPaths({});
  QIcon::setFallbackSearchPaths({});
  const QImage document =
      fileTypeIcon(QStringLiteral("text-x-python"), QStringLiteral("text-x-generic"), false)
          .pixmap(116)
          .toImage();
  const QImage folder =
      fileTypeIcon(QStringLiteral("inode-directory"), QString(), true).pixmap(116).toImage();
  QIcon::setThemeSearchPaths(themePaths);
  QIcon::setFallbackSearchPaths(fallbackPaths);
  ASSERT_FALSE(document.isNull());
  ASSERT_FALSE(folder.isNull());
  EXPECT_EQ(document.width(), 116);
  EXPECT_NE(document, folder);
}

TEST(ToolbarHoverIntent, ReportsARestAfterTheDelayAndALeaveAtOnce) {
  ManualClock clock;
  QWidget widget;
  QList<bool> reports;
  new ToolbarHoverIntent(widget, clock, 1000ms, [&](bool hovering) { reports.append(hovering); });
  auto send = [&](QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&widget, &event);
  };

  // Left before the delay: no rest, only the leave.
  send(QEvent::Enter);
  clock.advance(900ms);
  send(QEvent::Leave);
  clock.advance(500ms);
  EXPECT_EQ(reports, QList<bool>{false});

  // A disabled widget still reports (hover events), and a second enter does not restart it.
  reports.clear();
  widget.setEnabled(false);
  send(QEvent::HoverEnter);
  clock.advance(600ms);
  send(QEvent::Enter);
  clock.advance(400ms);
  EXPECT_EQ(reports, QList<bool>{true});
  send(QEvent::HoverLeave);
  send(QEvent::Leave);
  EXPECT_EQ(reports, (QList<bool>{true, false}));
}

TEST(ToolbarHintTooltip, NeverTakesThePointerAndSizesToItsText) {
  ToolbarHintTooltip shortHint;
  shortHint.setText(QStringLiteral("置顶"));
  ToolbarHintTooltip longHint;
  longHint.setText(QStringLiteral("下载为 Markdown"));
  EXPECT_TRUE(shortHint.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_LT(shortHint.sizeHint().width(), longHint.sizeHint().width());
  // Without a bound the whole text fits inside the padding.
  EXPECT_GE(longHint.sizeHint().width(),
            QFontMetrics(longHint.font()).horizontalAdvance(longHint.text()) + 16);
  longHint.setStyle({.width = 50});
  EXPECT_EQ(longHint.sizeHint().width(), 50);
  EXPECT_NE(longHint.shownText(), longHint.text());
}

TEST(ToolbarHintTooltip, AnUnboundHintShowsItsWholeText) {
  // Widths whose fraction falls below the half pixel were rounded down and elided.
  ToolbarHintTooltip hint;
  for (const char* text : {"Translate", "Rectangle", "Pin", "Long screenshot", "Save", "OCR",
                           "Traducir", "Übersetzen", "翻译", "下载为 Markdown", "翻譯"}) {
    for (const qreal points : {9.0, 10.0, 11.0, 12.0, 13.5}) {
      QFont font = hint.font();
      font.setPointSizeF(points);
      hint.setFont(font);
      hint.setText(QString::fromUtf8(text));
      EXPECT_EQ(hint.shownText(), hint.text()) << text << " at " << points << " pt";
    }
  }
}

} // namespace
} // namespace olvu
