#include "ui/laid_out_line.h"

#include "ui/interface_font.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A line shaped once draws exactly what a fresh `drawText` draws: at whole, half and odd
// fractional positions, left of the image's edge (as a scrolled message starts), faded, and
// with glyphs from a fallback font and symbols (Chinese, a key symbol).
TEST(LaidOutLineTest, DrawsThePixelsOfAFreshTextDrawAnywhere) {
  const QString texts[] = {
      QStringLiteral("Search your history: *one character, **several"),
      QStringLiteral("搜索剪贴板中内容，支持模糊搜索 ⌥X Ctrl+Shift+V ⌘"),
  };
  const QPointF starts[] = {{10, 25},       {10.3, 25.3}, {10.5, 24.5},
                            {10.77, 25.01}, {-3.4, 25},   {-117.66, 25.7}};
  for (const QFont& font : {interfaceFont(12), interfaceFont(15, QFont::DemiBold)}) {
    for (const QString& text : texts) {
      const LaidOutLine line(text, font);
      EXPECT_EQ(line.text(), text);
      for (const QPointF at : starts) {
        for (const double opacity : {1.0, 0.37}) {
          SCOPED_TRACE(testing::Message() << text.toStdString() << " at " << at.x() << "," << at.y()
                                          << " opacity " << opacity);
          auto draw = [&](auto&& text) {
            QImage image(640, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setOpacity(opacity);
            painter.setFont(font);
            painter.setPen(QColor(200, 120, 40));
            text(painter);
            return image;
          };
          const QImage fresh = draw([&](QPainter& p) { p.drawText(at, text); });
          const QImage kept = draw([&](QPainter& p) { line.draw(p, at); });
          EXPECT_EQ(kept, fresh);
        }
      }
    }
  }
}

} // namespace
} // namespace olvu
