#include "foundation/text/latin_transliteration.h"

#include "foundation/text/folding.h"
#include "foundation/text/icu_string.h"

#include <memory>

#include <unicode/translit.h>

namespace olvu::text {
namespace {

// ICU transliterators are not safe to share between threads and costly to build, so each
// thread builds its own once.
icu::Transliterator* anyToLatin() {
  thread_local std::unique_ptr<icu::Transliterator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Any-Latin"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return instance.get();
}

} // namespace

QString transliteratedToLatin(const QString& text) {
  if (text.isEmpty()) return text;
  icu::Transliterator* transliterator = anyToLatin();
  if (transliterator == nullptr) return text;
  icu::UnicodeString value = toIcu(text);
  transliterator->transliterate(value);
  return fromIcu(value);
}

QString strippedCombiningMarks(const QString& text) {
  return folded(text, FoldOption::DiacriticInsensitive);
}

} // namespace olvu::text
