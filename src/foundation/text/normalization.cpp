/*
 * Converts text to NFC or NFD through ICU's shared normalizer instances, handing back the input
 * unchanged when it is empty, already normalized or ICU fails.
 */
#include "foundation/text/normalization.h"

#include "foundation/text/icu_string.h"

#include <unicode/normalizer2.h>

namespace olvu::text {
namespace {

QString normalize(const icu::Normalizer2* normalizer, const QString& text) {
  if (text.isEmpty() || normalizer == nullptr) return text;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString source = toIcu(text);
  if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) return text;
  // ICU calls do nothing when handed a failed status, so an error from the check must be cleared
  // before normalizing.
  status = U_ZERO_ERROR;
  const icu::UnicodeString result = normalizer->normalize(source, status);
  return U_SUCCESS(status) ? fromIcu(result) : text;
}

} // namespace

QString composedNfc(const QString& text) {
  UErrorCode status = U_ZERO_ERROR;
  return normalize(icu::Normalizer2::getNFCInstance(status), text);
}

QString decomposedNfd(const QString& text) {
  UErrorCode status = U_ZERO_ERROR;
  return normalize(icu::Normalizer2::getNFDInstance(status), text);
}

} // namespace olvu::text
