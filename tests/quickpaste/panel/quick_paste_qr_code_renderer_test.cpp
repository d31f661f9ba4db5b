#include "quickpaste/panel/quick_paste_qr_code_renderer.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteQRCodeRenderer, WholeScalesThatFitTheTarget) {
  struct Case {
    int codeWidth, target, scale;
  };
  const QList<Case> cases = {{21, 96, 4}, {25, 96, 3},  {33, 96, 2},
                             {49, 96, 1}, {177, 96, 1}, {0, 96, 96}};
  for (const Case& c : cases)
    EXPECT_EQ(QuickPasteQRCodeRenderer::scaleFor(c.codeWidth, c.target), c.scale) << c.codeWidth;
}

TEST(QuickPasteQRCodeRenderer, RendersShortLinksSharpAndLongTextsAtScaleOne) {
  const QImage small = QuickPasteQRCodeRenderer::image("https://example.com", 96);
  ASSERT_FALSE(small.isNull());
  // Version 2 at level M: 25 modules, three pixels each; the finder corner is dark.
  EXPECT_EQ(small.size(), QSize(75, 75));
  EXPECT_EQ(small.pixelColor(1, 1), QColor(Qt::black));
  const QImage large = QuickPasteQRCodeRenderer::image(QString(1200, u'a'), 96);
  ASSERT_FALSE(large.isNull());
  EXPECT_GT(large.width(), 96);
  // Past what level M can hold, there is no code at all.
  EXPECT_TRUE(QuickPasteQRCodeRenderer::image(QString(5000, u'z'), 96).isNull());
}

TEST(QuickPasteQRCodeRenderer, CaptionIsTheHostElseTheWholeLink) {
  EXPECT_EQ(QuickPasteQRCodeRenderer::caption(QUrl("https://例子.测试/a/very/long/path?q=1")),
            QStringLiteral("例子.测试"));
  EXPECT_EQ(QuickPasteQRCodeRenderer::caption(QUrl("mailto:someone@example.com")),
            QStringLiteral("mailto:someone@example.com"));
}

} // namespace
} // namespace olvu
