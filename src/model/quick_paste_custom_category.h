#pragma once

#include "foundation/persistence/model_fields.h"

namespace olvu {

// A user-defined category of history items (an extra category tab of the QuickPaste panel).
// Lives in the "clipboard" configuration. The four sync fields are written only by backup
// import and the store merge.
#define OLVU_QUICK_PASTE_CUSTOM_CATEGORY_FIELDS(X)                                                 \
  X(id, Uuid, Required, Inline, QUuid::createUuid())                                               \
  X(name, String, Required, Inline, QString())                                                     \
  X(sortIndex, Integer64, Required, Inline, 0)                                                     \
  X(createdAt, Date, Required, Inline, QDateTime::currentDateTimeUtc())                            \
  X(updatedAt, Date, Required, Inline, QDateTime::currentDateTimeUtc())                            \
  X(syncLastModifiedAt, Date, Optional, Inline, std::nullopt)                                      \
  X(syncLastModifiedByDeviceID, String, Optional, Inline, std::nullopt)                            \
  X(syncDeletedAt, Date, Optional, Inline, std::nullopt)                                           \
  X(syncLastSyncedAt, Date, Optional, Inline, std::nullopt)

struct QuickPasteCustomCategory {
  OLVU_QUICK_PASTE_CUSTOM_CATEGORY_FIELDS(OLVU_MODEL_FIELD_MEMBER)

  QuickPasteCustomCategory() = default;
  // Stores every value as given except the name, which is stored in normal form
  // (normalizedCategoryName).
  QuickPasteCustomCategory(QUuid id, const QString& name, qint64 sortIndex, QDateTime createdAt,
                           QDateTime updatedAt,
                           std::optional<QDateTime> syncLastModifiedAt = std::nullopt,
                           std::optional<QString> syncLastModifiedByDeviceID = std::nullopt,
                           std::optional<QDateTime> syncDeletedAt = std::nullopt,
                           std::optional<QDateTime> syncLastSyncedAt = std::nullopt);

  // The store merge compares categories by this: the last sync change, else the last rename.
  QDateTime resolvedSyncLastModifiedAt() const { return syncLastModifiedAt.value_or(updatedAt); }

  static const persistence::EntitySchema<QuickPasteCustomCategory>& schema();
  bool operator==(const QuickPasteCustomCategory&) const = default;
};

// Longest category name, in user-perceived characters.
inline constexpr qsizetype kCustomCategoryNameMaxLength = 10;

// Normal form of a category name: trimmed of white space and line breaks, then cut to its
// first 10 user-perceived characters.
QString normalizedCategoryName(const QString& name);

namespace QuickPasteCustomCategoryNamePolicy {
// Whether two names count as the same category name: both in normal form, folded for case
// and diacritics (not width) in the user's current locale, then compared.
bool matches(const QString& a, const QString& b);
// The same, folding in the given locale (tests, and callers that fix the locale).
bool matches(const QString& a, const QString& b, const QString& localeId);
} // namespace QuickPasteCustomCategoryNamePolicy

} // namespace olvu
