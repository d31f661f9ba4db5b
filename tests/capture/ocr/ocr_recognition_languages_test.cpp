/*
 * Checks how preferred locale identifiers become the recogniser's language list: mapped ones
 * first, in the user's order, then the remaining supported ones.
 */
#include "capture/ocr/ocr_recognition_languages.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Repeats among the mapped preferences stay, as en-GB and en-US both give en-US; the appended rest
// skips languages already there. An unsupported one such as pt-BR adds nothing.
TEST(OCRRecognitionLanguages, MapsPreferencesThenAppendsTheRest) {
  const struct {
    QStringList preferred;
    QStringList languages;
  } cases[] = {
      {{"en-GB", "de-CH"},
       {"en-US", "de-DE", "zh-Hans", "zh-Hant", "ja-JP", "ko-KR", "fr-FR", "es-ES"}},
      {{"zh-TW", "zh-CN", "en-GB", "en-US"},
       {"zh-Hant", "zh-Hans", "en-US", "en-US", "ja-JP", "ko-KR", "fr-FR", "de-DE", "es-ES"}},
      {{"pt-BR"}, supportedRecognitionLanguages()},
      {{"zh-Hant-HK", "zh-HK", "zh_CN", "fr_CA"},
       {"zh-Hant", "zh-Hant", "zh-Hans", "fr-FR", "en-US", "ja-JP", "ko-KR", "de-DE", "es-ES"}},
      // An identifier without a language code matches the first supported language.
      {{"-x"}, supportedRecognitionLanguages()},
      {{}, supportedRecognitionLanguages()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recognitionLanguages(c.preferred), c.languages)
        << c.preferred.join(',').toStdString();
}

} // namespace
} // namespace olvu
