#include "foundation/text/folding.h"

#include "foundation/text/icu_string.h"

#include <QLocale>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

namespace olvu::text {
namespace {

// Replaces each wide or narrow compatibility character by its ordinary form; everything
// else (ligatures, superscripts, circled digits...) stays, unlike NFKC.
icu::UnicodeString foldWidth(const icu::UnicodeString& source, const icu::Normalizer2* nfkc) {
  icu::UnicodeString out;
  out.getBuffer(source.length());
  out.releaseBuffer(0);
  for (int32_t i = 0; i < source.length();) {
    const UChar32 c = source.char32At(i);
    i += U16_LENGTH(c);
    const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    icu::UnicodeString mapped;
    if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkc->getDecomposition(c, mapped)) {
      out.append(mapped);
    } else {
      out.append(c);
    }
  }
  return out;
}

icu::UnicodeString removeNonspacingMarks(const icu::UnicodeString& decomposed) {
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
  }
  return out;
}

} // namespace

bool isTurkicFoldLocale(const QString& localeId) {
  const QString language = localeId.section(QLatin1Char('_'), 0, 0).section('-', 0, 0);
  return language.compare(u"tr", Qt::CaseInsensitive) == 0 ||
         language.compare(u"az", Qt::CaseInsensitive) == 0;
}

QString folded(const QString& text, FoldOption options, const QString& localeId) {
  if (text.isEmpty() || options == FoldOption::None) return text;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return text;

  icu::UnicodeString value = toIcu(text);
  if (hasOption(options, FoldOption::WidthInsensitive)) value = foldWidth(value, nfkc);
  if (hasOption(options, FoldOption::CaseInsensitive)) {
    value.foldCase(isTurkicFoldLocale(localeId) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I
                                                : U_FOLD_CASE_DEFAULT);
  }
  if (hasOption(options, FoldOption::DiacriticInsensitive)) {
    value = removeNonspacingMarks(nfd->normalize(value, status));
    if (U_FAILURE(status)) return text;
  }
  icu::UnicodeString composed = nfc->normalize(value, status);
  return U_SUCCESS(status) ? fromIcu(composed) : text;
}

QString currentFoldLocale() {
  return QLocale().name();
}

} // namespace olvu::text
