/*
 * Checks which Tesseract models are chosen for a list of language tags, and how recognised words
 * become lines of text. Words are first filtered, then grouped into lines that carry a text and a
 * rectangle; the spacing between words of different scripts is checked by itself.
 */
#include "platform/linux/recognized_line_assembly.h"
#include "platform/linux/tesseract_languages.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(TesseractLanguages, ModelListFollowsTheLanguageOrder) {
  const QSet<QString> installed{"eng", "chi_sim", "chi_tra", "deu", "jpn"};
  const QStringList defaults{"zh-Hans", "zh-Hant", "en-US", "ja-JP",
                             "ko-KR",   "fr-FR",   "de-DE", "es-ES"};
  // An accurate read takes at most two models in tag order, and no second Chinese or Japanese one:
  // the defaults pass over chi_tra and give chi_sim+eng. A fast read takes one. A repeated tag
  // counts once, and eng stands in when no tag has a model.
  const struct {
    QStringList tags;
    TextRecognitionLevel level;
    QString models;
  } cases[] = {
      {defaults, TextRecognitionLevel::Accurate, "chi_sim+eng"},
      {{"zh-Hant", "ja-JP", "en-US"}, TextRecognitionLevel::Accurate, "chi_tra+eng"},
      {{"ja-JP", "zh-Hans", "de-DE"}, TextRecognitionLevel::Accurate, "jpn+deu"},
      {defaults, TextRecognitionLevel::Fast, "chi_sim"},
      {{"en-US", "en-US", "de-DE", "zh-Hans"}, TextRecognitionLevel::Accurate, "eng+deu"},
      // Not installed (Korean) and unknown tags are skipped.
      {{"ko-KR", "xx-XX", "ja-JP"}, TextRecognitionLevel::Accurate, "jpn"},
      {{"ko-KR"}, TextRecognitionLevel::Accurate, "eng"},
      {{}, TextRecognitionLevel::Fast, "eng"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tesseractLanguageString(c.tags, c.level, installed), c.models)
        << c.tags.join(',').toStdString();
  // With nothing installed there is no eng to fall back on either, so the result is empty.
  EXPECT_EQ(tesseractLanguageString({"ko-KR"}, TextRecognitionLevel::Accurate, {}), QString());
}

TEST(RecognizedLineAssembly, JoinsChineseAndJapaneseWithoutSpaces) {
  // Korean words keep their space, as do Latin words and digits beside Chinese; empty words add
  // none.
  const struct {
    std::vector<QString> words;
    QString line;
  } cases[] = {
      {{"Hello", "world"}, "Hello world"},
      {{"今天", "天", "气", "很", "好", "，", "我们"}, "今天天气很好，我们"},
      {{"使用", "Tesseract", "5", "识别"}, "使用 Tesseract 5 识别"},
      {{"カタカナ", "ひらがな"}, "カタカナひらがな"},
      {{"안녕하세요", "세계"}, "안녕하세요 세계"},
      {{"", "a", ""}, "a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joinRecognizedWords(c.words), c.line);
}

TEST(RecognizedLineAssembly, DropsUnsureAndBlankWordsBeforeBuildingTheLine) {
  // The line's rectangle joins the kept words only, 10 to 120 across and 10 to 30 down. With "~#"
  // counted it would reach from 5 to 45.
  const std::vector<RecognizedWord> words{
      {"Total", QRectF(10, 10, 50, 20), 96},
      {"~#", QRectF(70, 5, 10, 40), 20},
      {" ", QRectF(90, 10, 5, 20), 95},
      {"42", QRectF(100, 12, 20, 18), 91},
  };
  const auto lines = assembleRecognizedLines(words, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Total 42");
  EXPECT_EQ(lines[0].rect, QRectF(10, 10, 110, 20));
  EXPECT_TRUE(assembleRecognizedLines(words, 21).empty()); // shorter than the minimum height
  EXPECT_TRUE(assembleRecognizedLines({{"??", QRectF(0, 0, 5, 5), 10}}, 0).empty());
}

TEST(RecognizedLineAssembly, SplitsALineAcrossAWideGap) {
  const std::vector<RecognizedWord> words{
      {"Left", QRectF(10, 10, 50, 20), 96},
      {"column", QRectF(66, 10, 80, 20), 96},
      {"Right", QRectF(207, 10, 60, 20), 96}, // 61 px after "column": over 3 heights
      {"side", QRectF(273, 10, 50, 20), 96},
  };
  const auto lines = assembleRecognizedLines(words, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Left column");
  EXPECT_EQ(lines[1].text, "Right side");
  // From the left of "Right" at 207 to the end of "side" at 323.
  EXPECT_EQ(lines[1].rect, QRectF(207, 10, 116, 20));
}

} // namespace
} // namespace olvu
