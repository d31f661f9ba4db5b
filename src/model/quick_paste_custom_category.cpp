/*
 * Builds category records and compares their names. The full constructor and both name comparisons
 * go through normalizedCategoryName, so a name is cut the same way when stored and when compared.
 */
#include "model/quick_paste_custom_category.h"

#include "foundation/text/folding.h"
#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"

namespace olvu {

QuickPasteCustomCategory::QuickPasteCustomCategory(
    QUuid id_, const QString& name_, qint64 sortIndex_, QDateTime createdAt_, QDateTime updatedAt_,
    std::optional<QDateTime> syncLastModifiedAt_,
    std::optional<QString> syncLastModifiedByDeviceID_, std::optional<QDateTime> syncDeletedAt_,
    std::optional<QDateTime> syncLastSyncedAt_)
    : id(id_), name(normalizedCategoryName(name_)), sortIndex(sortIndex_),
      createdAt(std::move(createdAt_)), updatedAt(std::move(updatedAt_)),
      syncLastModifiedAt(std::move(syncLastModifiedAt_)),
      syncLastModifiedByDeviceID(std::move(syncLastModifiedByDeviceID_)),
      syncDeletedAt(std::move(syncDeletedAt_)), syncLastSyncedAt(std::move(syncLastSyncedAt_)) {}

const persistence::EntitySchema<QuickPasteCustomCategory>& QuickPasteCustomCategory::schema() {
  // Built on the first call and shared afterwards, so the returned reference stays valid while the
  // program runs.
  static const auto schema =
      OLVU_MODEL_SCHEMA(QuickPasteCustomCategory, "QuickPasteCustomCategory", "clipboard",
                        OLVU_QUICK_PASTE_CUSTOM_CATEGORY_FIELDS);
  return schema;
}

QString normalizedCategoryName(const QString& name) {
  // Trimming comes first so that leading blanks don't use up the ten characters: "  abcdefghijkl"
  // gives "abcdefghij".
  return text::graphemePrefix(text::trimmedWhitespaceAndNewlines(name),
                              kCustomCategoryNameMaxLength);
}

namespace QuickPasteCustomCategoryNamePolicy {

bool matches(const QString& a, const QString& b, const QString& localeId) {
  constexpr auto options =
      text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive;
  // Both sides are cut before folding, so names that differ only after the tenth character match:
  // "Screenshots" and "screenshot" count as the same name.
  return text::folded(normalizedCategoryName(a), options, localeId) ==
         text::folded(normalizedCategoryName(b), options, localeId);
}

bool matches(const QString& a, const QString& b) {
  return matches(a, b, text::currentFoldLocale());
}

} // namespace QuickPasteCustomCategoryNamePolicy
} // namespace olvu
