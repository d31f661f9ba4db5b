// The identifier's header uses printf-family declarations without including them itself.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include "screenshot/translation/screenshot_translation_rules.h"

namespace CLD2 {
const char* LanguageCode(Language lang);
}

namespace olvu::ScreenshotTranslationRules {

std::vector<LanguageHypothesis> languageHypotheses(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  CLD2::Language languages[3];
  int percents[3] = {0, 0, 0};
  int textBytes = 0;
  bool reliable = false;
  CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true, languages, percents,
                                 &textBytes, &reliable);
  std::vector<LanguageHypothesis> out;
  for (int i = 0; i < 3; ++i) {
    if (languages[i] == CLD2::UNKNOWN_LANGUAGE || percents[i] <= 0) continue;
    QString code = QString::fromLatin1(CLD2::LanguageCode(languages[i]));
    if (languages[i] == CLD2::CHINESE) code = QStringLiteral("zh-Hans");
    if (languages[i] == CLD2::CHINESE_T) code = QStringLiteral("zh-Hant");
    out.push_back({code, percents[i] / 100.0});
  }
  return out;
}

} // namespace olvu::ScreenshotTranslationRules
