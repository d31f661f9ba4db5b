#include "foundation/text/localized_compare.h"

#include "foundation/text/folding.h"
#include "foundation/text/icu_string.h"

#include <QHash>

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
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  }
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

} // namespace olvu::text
