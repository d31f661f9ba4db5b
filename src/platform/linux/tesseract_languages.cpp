#include "platform/linux/tesseract_languages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace olvu {

QString tesseractModelName(const QString& languageTag) {
  static const std::array<std::pair<const char*, const char*>, 8> models{{
      {"zh-Hans", "chi_sim"},
      {"zh-Hant", "chi_tra"},
      {"en-US", "eng"},
      {"ja-JP", "jpn"},
      {"ko-KR", "kor"},
      {"fr-FR", "fra"},
      {"de-DE", "deu"},
      {"es-ES", "spa"},
  }};
  for (const auto& [tag, model] : models) {
    if (languageTag == QLatin1String(tag)) return QString::fromLatin1(model);
  }
  return QString();
}

QString tesseractLanguageString(const QStringList& languageTags, TextRecognitionLevel level,
                                const QSet<QString>& installedModels) {
  // Every extra model costs a further recognition of each word Tesseract is unsure of, so
  // the list stays short. Models of Han characters compete for the same glyphs (a
  // traditional-Chinese model turns simplified text into traditional forms), so only the
  // first of them is taken.
  const qsizetype limit = level == TextRecognitionLevel::Accurate ? 2 : 1;
  const auto isHan = [](const QString& model) {
    return model == u"chi_sim" || model == u"chi_tra" || model == u"jpn";
  };
  QStringList chosen;
  for (const QString& tag : languageTags) {
    const QString model = tesseractModelName(tag);
    if (model.isEmpty() || !installedModels.contains(model) || chosen.contains(model)) continue;
    if (isHan(model) && std::any_of(chosen.begin(), chosen.end(), isHan)) continue;
    chosen.append(model);
    if (chosen.size() == limit) break;
  }
  if (chosen.isEmpty() && installedModels.contains(QStringLiteral("eng")))
    chosen.append(QStringLiteral("eng"));
  return chosen.join(u'+');
}

} // namespace olvu
