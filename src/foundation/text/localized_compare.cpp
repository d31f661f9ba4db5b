/*
 * Orders names through an ICU collator, either by comparing two texts directly or by turning one
 * text into bytes that sort the same way. Both entry points resolve an empty locale first and then
 * fetch the same per-thread collator, so one set of attributes governs both orders. Without a
 * collator both fall back to a case-insensitive order of the text's own characters.
 */
#include "foundation/text/localized_compare.h"

#include "foundation/text/folding.h"
#include "foundation/text/icu_string.h"

#include <QHash>

#include <algorithm>

#include <memory>

#include <unicode/coll.h>

namespace olvu::text {
namespace {

// ICU collators are costly to open and not safe to share, so each thread keeps one per
// locale.
icu::Collator* collatorFor(const QString& localeId) {
  thread_local QHash<QString, std::shared_ptr<icu::Collator>> collators;
  if (auto found = collators.find(localeId); found != collators.end()) return found->get();
  UErrorCode status = U_ZERO_ERROR;
  const QByteArray name = localeId.toLatin1();
  const icu::Locale locale = (localeId.isEmpty() || localeId == u"C" || localeId == u"POSIX")
                                 ? icu::Locale::getRoot()
                                 : icu::Locale(name.constData());
  std::shared_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status)) collator.reset();
  if (collator) {
    // Secondary strength drops the case level but still tells accents apart: "resume" equals
    // "Resume" and differs from "résumé".
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  }
  // A failed collator is stored as null, so this thread does not try that locale again. Entries
  // are never removed, which keeps the returned raw pointer valid until the thread ends.
  collators.insert(localeId, collator);
  return collator.get();
}

} // namespace

int localizedStandardCompare(const QString& a, const QString& b, const QString& localeId) {
  icu::Collator* collator = collatorFor(localeId.isEmpty() ? currentFoldLocale() : localeId);
  if (collator == nullptr) return a.compare(b, Qt::CaseInsensitive);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator->compare(toIcu(a), toIcu(b), status);
  if (U_FAILURE(status)) return a.compare(b, Qt::CaseInsensitive);
  return int(result);
}

QByteArray localizedStandardSortKey(const QString& text, const QString& localeId) {
  icu::Collator* collator = collatorFor(localeId.isEmpty() ? currentFoldLocale() : localeId);
  if (collator == nullptr) {
    // The fallback comparison's order: case-folded UTF-16 code units, high byte first.
    const QString folded = text.toCaseFolded();
    QByteArray key(folded.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < folded.size(); ++i) {
      key[2 * i] = char(folded.at(i).unicode() >> 8);
      key[2 * i + 1] = char(folded.at(i).unicode() & 0xff);
    }
    return key;
  }
  const icu::UnicodeString source = toIcu(text);
  QByteArray key(qsizetype(source.length()) * 4 + 16, Qt::Uninitialized);
  int32_t length =
      collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
  // getSortKey returns the full length needed even when the buffer is too small, so one retry at
  // that size is enough. The first guess for 5 units is 36 bytes.
  if (length > key.size()) {
    key.resize(length);
    length = collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  // The key ends with a zero byte, which every key shares and needs no keeping.
  key.resize(std::max(length - 1, 0));
  return key;
}

} // namespace olvu::text
