// The identifier's header uses printf-family declarations without including them itself.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include "screenshot/translation/language_identifier.h"

#include <type_traits>

namespace CLD2 {
// Declared by hand: namespace and parameter type must match the library's definition, or the
// symbol does not resolve.
const char* LanguageCode(Language lang);
}

namespace olvu {
namespace {

class Cld2LanguageIdentifier final : public LanguageIdentifier {
public:
  std::vector<IdentifiedLanguage> languages(const char* utf8, size_t size) const override {
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    // The text is passed as plain, so markup in it is not skipped. Up to three languages come back
    // with their share in percent; textBytes and reliable are needed by the call but not read.
    CLD2::ExtDetectLanguageSummary(utf8, int(size), true, languages, percents, &textBytes,
                                   &reliable);
    std::vector<IdentifiedLanguage> out;
    for (int i = 0; i < 3; ++i) {
      // Unfilled slots are dropped: shares of 80, 20 and 0 give two entries.
      if (languages[i] == CLD2::UNKNOWN_LANGUAGE || percents[i] <= 0) continue;
      std::string code = CLD2::LanguageCode(languages[i]);
      if (languages[i] == CLD2::CHINESE) code = "zh-Hans";
      if (languages[i] == CLD2::CHINESE_T) code = "zh-Hant";
      out.push_back({std::move(code), percents[i]});
    }
    return out;
  }
};

} // namespace
} // namespace olvu

extern "C" __attribute__((visibility("default"))) const olvu::LanguageIdentifier*
olvu_language_identifier() {
  // Built at the first call and shared from then on, so the caller must not delete it.
  static const olvu::Cld2LanguageIdentifier identifier;
  return &identifier;
}

// An extern "C" name carries no types, so a changed signature has to be caught here.
static_assert(
    std::is_same_v<decltype(&olvu_language_identifier), olvu::LanguageIdentifierInstance>);
