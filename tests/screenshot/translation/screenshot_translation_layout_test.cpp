/*
 * Checks the geometry and text rules behind translating a screenshot in place, with fixed inputs
 * and exact results. Recognised boxes become pixel rects, are padded for display and moved apart,
 * while the text rules drop unusable regions, compare language codes and pick a font size. The
 * last test covers the polishing step, from the prompt to the cleaned answer. The tests share no
 * state, so their order does not matter.
 */
#include "screenshot/translation/screenshot_translation_region_layout.h"
#include "screenshot/translation/screenshot_translation_rules.h"
#include "screenshot/translation/translation_polish.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Layout = ScreenshotTranslationRegionLayout;
namespace Rules = ScreenshotTranslationRules;

TEST(ScreenshotTranslationLayoutTest, ImageAndDisplayRects) {
  // The input counts y from the bottom and the result from the top: 1 - 0.2 - 0.1 = 0.7, and 0.7 *
  // 500 = 350.
  EXPECT_EQ(Layout::imageRect({0.1, 0.2, 0.5, 0.1}, {1000, 500}), QRectF(100, 350, 500, 50));
  // Before clipping this is 500 x 250 at (800, -200); the parts past the right and top edges are
  // cut away.
  EXPECT_EQ(Layout::imageRect({0.8, 0.9, 0.5, 0.5}, {1000, 500}), QRectF(800, 0, 200, 50));
  struct Case {
    QRectF source;
    QSizeF container;
    QRectF expected;
  };
  // The expected rects fit a side padding of a quarter of the height, held within 4 to 8, and 14 %
  // above and below, held within 2 to 3. For the box 100 high that gives 25 and 14, held to 8 and
  // 3.
  for (const Case& c : {
           // 20 high: 5 left and right, 2.8 above and below, then integral (7.2 ... 32.8).
           Case{{10, 10, 50, 20}, {400, 300}, {5, 7, 60, 26}},
           Case{{50, 50, 100, 100}, {400, 300}, {42, 47, 116, 106}}, // 8 and 3
           Case{{50, 50, 20, 4}, {400, 300}, {46, 48, 28, 8}},       // 4 and 2
           Case{{380, 10, 50, 20}, {400, 300}, {340, 7, 60, 26}},    // shifted back inside
           Case{{-5, 10, 500, 20}, {400, 300}, {0, 7, 400, 26}},     // as wide as the crop
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.source));
    EXPECT_EQ(Layout::displayRect(c.source, c.container), c.expected);
  }
}

// The moved box lands at 40 because the first one ends at 10 + 30. The boxes at x 0 and 95 share 5
// of 100, which is 5 %. In the container 100 high, a box 60 high placed below the first would end
// at 120, so it keeps y 10.
TEST(ScreenshotTranslationLayoutTest, NonOverlappingRects) {
  const QSizeF box(300, 200);
  EXPECT_TRUE(Layout::nonOverlappingRects({}, box, 0).isEmpty());
  // Same line, apart: both keep their place.
  EXPECT_EQ(Layout::nonOverlappingRects({{150, 12, 100, 20}, {10, 10, 100, 20}}, box, 0),
            (QList<QRectF>{{150, 12, 100, 20}, {10, 10, 100, 20}}));
  // The later one in reading order moves just below the first, in input order.
  EXPECT_EQ(Layout::nonOverlappingRects({{20, 30, 100, 20}, {10, 10, 100, 30}}, box, 0),
            (QList<QRectF>{{20, 40, 100, 20}, {10, 10, 100, 30}}));
  // Less than 12 % of the narrower width shared: no move.
  EXPECT_EQ(Layout::nonOverlappingRects({{0, 10, 100, 30}, {95, 20, 100, 30}}, box, 0)[1],
            QRectF(95, 20, 100, 30));
  // No free place in the container: it stays, overlapping.
  EXPECT_EQ(Layout::nonOverlappingRects({{0, 0, 100, 60}, {0, 10, 100, 60}}, {300, 100}, 0)[1],
            QRectF(0, 10, 100, 60));
}

TEST(ScreenshotTranslationRulesTest, SourceRegionsFromRecognisedText) {
  OCRRegionExtractionResult result;
  result.imageSize = {200, 100};
  result.text = QStringLiteral("Hola mundo");
  // Only the first and last regions survive: the second is blank after trimming, and the third
  // starts at x 250 in an image 200 wide.
  result.regions = {{QStringLiteral("  Hola "), {10.5, 10, 40, 10}, 10},
                    {QStringLiteral("   "), {10, 30, 40, 10}, 10},
                    {QStringLiteral("fuera"), {250, 10, 40, 10}, 10},
                    {QStringLiteral("mundo"), {180, 90, 40, 20}, 20}};
  // Coordinates and line heights double, 10.5 to 21 and 10 to 20. The last box becomes 80 x 40 at
  // (360, 180) and loses what lies past 400 x 200.
  const auto regions = Rules::sourceRegions(result, {400, 200}); // crop twice the image
  ASSERT_EQ(regions.size(), 2);
  EXPECT_EQ(regions[0].text, QStringLiteral("Hola"));
  EXPECT_EQ(regions[0].rect, QRectF(21, 20, 80, 20));
  EXPECT_EQ(regions[0].sourceLineHeight, 20);
  EXPECT_EQ(regions[1].rect, QRectF(360, 180, 40, 20)); // cut at the crop
  EXPECT_NE(regions[0].id, regions[1].id);
  EXPECT_TRUE(Rules::sourceRegions({}, {400, 200}).isEmpty());
}

TEST(ScreenshotTranslationRulesTest, LanguagesAndFonts) {
  struct Match {
    const char* a;
    const char* b;
    bool same;
  };
  // Outside Chinese the part before the separator decides, so pt-BR equals pt-PT. For Chinese it
  // is the script: HK and TW go with Hant, CN and a bare zh with Hans. An underscore separates as
  // well as a hyphen.
  for (const Match& m :
       {Match{"zh-Hans", "zh", true}, Match{"zh", "zh-Hant", false},
        Match{"zh-HK", "zh-Hant", true}, Match{"zh_TW", "zh-Hant", true},
        Match{"zh-TW", "zh-Hans", false}, Match{"en-GB", "en", true}, Match{"pt-BR", "pt-PT", true},
        Match{"es", "en", false}, Match{"zh-CN", "zh-Hans", true}, Match{"", "", true},
        Match{"-", "en", false}}) {
    SCOPED_TRACE(std::string(m.a) + " " + m.b);
    EXPECT_EQ(Rules::languagesMatch(QString::fromUtf8(m.a), QString::fromUtf8(m.b)), m.same);
  }
  using H = Rules::LanguageHypothesis;
  EXPECT_EQ(Rules::chosenLanguage(QStringLiteral("es"), {{"es", 0.9}, {"pt", 0.1}}), "es");
  // The code xx is passed over for the strongest hypothesis, here 0.2. With no first choice, 0.15
  // is too weak and no language is reported.
  EXPECT_EQ(Rules::chosenLanguage(QStringLiteral("xx"), {H{"es", 0.1}, H{"pt", 0.2}}), "pt");
  EXPECT_EQ(Rules::chosenLanguage(std::nullopt, {H{"es", 0.15}}), std::nullopt);
  EXPECT_EQ(Rules::sourceLanguageIdentifier(QStringLiteral(" 字 ")), std::nullopt);
  EXPECT_EQ(Rules::sourceLanguageIdentifier(
                QStringLiteral("El gato está en la casa y el perro duerme en el jardín.")),
            "es");
  EXPECT_EQ(Rules::sourceLanguageIdentifier(QStringLiteral("繁體中文的標題與說明文字")), "zh-Hant");
  EXPECT_EQ(Rules::sourceLanguageIdentifier(QStringLiteral("简体中文的标题与说明文字")), "zh-Hans");

  // The first two sizes are 55 % of the line height, 20 to 11 and 40 to 22. A height of 5 would
  // give 2.75, and 10 comes back instead.
  EXPECT_EQ(Rules::fontSize({0, 0, 100, 30}, 20), 11);
  EXPECT_EQ(Rules::fontSize({0, 0, 100, 70}, 40), 22);
  EXPECT_EQ(Rules::fontSize({0, 0, 100, 10}, 5), 10);
}

TEST(ScreenshotTranslationPolishTest, TrimsAndPrompt) {
  // The curly quotes around the whole answer go, the straight ones inside it stay. When nothing
  // but quotes and spaces was sent, the result is no answer and not an empty one.
  EXPECT_EQ(ScreenshotTranslationPolish::cleanedResponse(
                QStringLiteral("  \u201CSay \"hi\" now\u201D\n")),
            QStringLiteral("Say \"hi\" now"));
  EXPECT_EQ(ScreenshotTranslationPolish::cleanedResponse(QStringLiteral(" ' \" ")), std::nullopt);
  // Pins the length of the instruction text, so an edit that changes it must change this number
  // too.
  EXPECT_EQ(ScreenshotTranslationPolish::instructions().size(), 289);
  EXPECT_EQ(ScreenshotTranslationPolish::prompt("a", "b", "en"),
            QStringLiteral("Target language: en\nOriginal text:\na\n\nDirect translation:\nb"));
  // The outer optional tells whether the callback ran, the inner one what it received. With a null
  // first argument it must still run, and before the call returns, since nothing here waits.
  std::optional<std::optional<QString>> answer;
  ScreenshotTranslationPolish::polishedText(nullptr, "a", "b", "en",
                                            [&](std::optional<QString> a) { answer = a; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

} // namespace
} // namespace olvu
