#include "foundation/library_on_demand.h"
#include "screenshot/translation/language_identifier.h"
#include "screenshot/translation/screenshot_translation_rules.h"

namespace olvu::ScreenshotTranslationRules {
namespace {

// The identifier, its module opened by the first identification in the process; null when
// the module cannot be opened (then no language is identified).
const LanguageIdentifier* identifier() {
  static const LanguageIdentifier* const made = []() -> const LanguageIdentifier* {
    const LanguageIdentifierInstance instance =
        LibraryOnDemand::moduleEntry<LanguageIdentifierInstance>(
            kLanguageIdentifierModule, "language identification", kLanguageIdentifierInstance);
    return instance == nullptr ? nullptr : instance();
  }();
  return made;
}

} // namespace

std::vector<LanguageHypothesis> languageHypotheses(const QString& text) {
  const LanguageIdentifier* languages = identifier();
  if (languages == nullptr) return {};
  const QByteArray utf8 = text.toUtf8();
  std::vector<LanguageHypothesis> out;
  for (const IdentifiedLanguage& language : languages->languages(utf8.constData(), utf8.size()))
    out.push_back({QString::fromStdString(language.code), language.percent / 100.0});
  return out;
}

} // namespace olvu::ScreenshotTranslationRules
