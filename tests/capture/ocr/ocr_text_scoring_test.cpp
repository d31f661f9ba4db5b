#include "capture/ocr/ocr_extraction_service.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(OCRTextScoring, NormalizesToOneTrimmedLine) {
  const struct {
    QString in;
    std::optional<QString> out;
  } cases[] = {
      {"  Hello \n world  ", "Hello world"},
      {"two\r\nwords", "two words"},
      {"a\rb\n\nc\t\td", "a b c d"},
      {" \n \t ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OCRExtractionService::normalize(c.in), c.out);
}

TEST(OCRTextScoring, CutsLongTextAtACharacterBoundary) {
  const QString ascii(200000, u'a');
  EXPECT_EQ(OCRExtractionService::normalize(ascii)->toUtf8().size(), 122880);
  // 122,879 ASCII bytes and then a 3-byte character: the split character goes whole.
  const QString split = QString(122879, u'a') + QStringLiteral("中文");
  const QString cut = *OCRExtractionService::normalize(split);
  EXPECT_EQ(cut, QString(122879, u'a'));
  // A cut that leaves blanks at the end is trimmed again.
  const QString blanks = QString(122878, u'a') + QStringLiteral(" 中");
  EXPECT_EQ(*OCRExtractionService::normalize(blanks), QString(122878, u'a'));
}

TEST(OCRTextScoring, WeighsIdeographsEightTimesExtra) {
  EXPECT_EQ(OCRExtractionService::score("abc 中文"), 22);
  EXPECT_EQ(OCRExtractionService::score("中文字"), 27);
  EXPECT_EQ(OCRExtractionService::score("e\u0301"), 1); // one grapheme
  EXPECT_EQ(OCRExtractionService::score(""), 0);
}

} // namespace
} // namespace olvu
