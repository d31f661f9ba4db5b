#include "foundation/text/folding.h"

#include "foundation/text/icu_string.h"

#include <QLocale>

#include <optional>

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

namespace {

struct Normalizers {
  const icu::Normalizer2* nfc = nullptr;
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfkc = nullptr;
};

std::optional<Normalizers> normalizers() {
  UErrorCode status = U_ZERO_ERROR;
  Normalizers n{icu::Normalizer2::getNFCInstance(status), icu::Normalizer2::getNFDInstance(status),
                icu::Normalizer2::getNFKCInstance(status)};
  if (U_FAILURE(status)) return std::nullopt;
  return n;
}

// Folds `value` by `options`, then composes it (NFC). False when ICU failed.
bool foldAndCompose(icu::UnicodeString& value, FoldOption options, bool turkic,
                    const Normalizers& n) {
  UErrorCode status = U_ZERO_ERROR;
  if (hasOption(options, FoldOption::WidthInsensitive)) value = foldWidth(value, n.nfkc);
  if (hasOption(options, FoldOption::CaseInsensitive)) {
    value.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
  }
  if (hasOption(options, FoldOption::DiacriticInsensitive)) {
    value = removeNonspacingMarks(n.nfd->normalize(value, status));
    if (U_FAILURE(status)) return false;
  }
  value = n.nfc->normalize(value, status);
  return U_SUCCESS(status);
}

// Whether composing and folding may cut the text before `at` and treat both sides alone:
// the character there neither composes with what precedes or follows it, and the first
// character of its folded form does not compose with what precedes it. So a fold never
// splits a surrogate pair, a base from its combining marks, a Hangul syllable from its
// trailing jamo, or a half-width kana from the voiced mark its folded form composes with.
bool isSafeCut(QStringView text, qsizetype at, FoldOption options, bool turkic,
               const Normalizers& n) {
  const char16_t unit = text[at].unicode();
  if (QChar::isLowSurrogate(unit)) return false;
  char32_t c = unit;
  if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
      QChar::isLowSurrogate(text[at + 1].unicode())) {
    c = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
  }
  const auto code = static_cast<UChar32>(c);
  if (!n.nfc->hasBoundaryBefore(code) || !n.nfc->hasBoundaryAfter(code)) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString alone = n.nfc->normalize(icu::UnicodeString(code), status);
  if (U_FAILURE(status) || !foldAndCompose(alone, options, turkic, n)) return false;
  return alone.isEmpty() || n.nfc->hasBoundaryBefore(alone.char32At(0));
}

} // namespace

QString folded(const QString& text, FoldOption options, const QString& localeId) {
  if (text.isEmpty() || options == FoldOption::None) return text;
  const auto n = normalizers();
  if (!n) return text;
  icu::UnicodeString value = toIcu(text);
  if (!foldAndCompose(value, options, isTurkicFoldLocale(localeId), *n)) return text;
  return fromIcu(value);
}

void forEachComposedFoldedSlice(QStringView text, FoldOption options, const QString& localeId,
                                const std::function<void(QStringView)>& sink,
                                qsizetype sliceLength) {
  const auto n = normalizers();
  if (!n) {
    if (!text.isEmpty()) sink(text);
    return;
  }
  const bool turkic = isTurkicFoldLocale(localeId);
  // Cuts are chosen for composition, width and case only; the removal of marks is done on
  // the whole text.
  const bool sliced = !hasOption(options, FoldOption::DiacriticInsensitive);
  sliceLength = std::max<qsizetype>(sliceLength, 1);
  for (qsizetype at = 0; at < text.size();) {
    qsizetype end = text.size();
    if (sliced) {
      for (qsizetype cut = at + sliceLength; cut < text.size(); ++cut) {
        if (isSafeCut(text, cut, options, turkic, *n)) {
          end = cut;
          break;
        }
      }
    }
    const QStringView slice = text.sliced(at, end - at);
    at = end;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString value =
        n->nfc->normalize(icu::UnicodeString(reinterpret_cast<const UChar*>(slice.utf16()),
                                             static_cast<int32_t>(slice.size())),
                          status);
    if (U_FAILURE(status) ||
        (options != FoldOption::None && !foldAndCompose(value, options, turkic, *n))) {
      sink(slice);
      continue;
    }
    sink(QStringView(reinterpret_cast<const char16_t*>(value.getBuffer()), value.length()));
  }
}

QString currentFoldLocale() {
  return QLocale().name();
}

} // namespace olvu::text
