/*
 * Builds the predicates, sort order and partial indexes behind the card lists. The list conditions
 * are composed from live(), typeIs() and null checks, and displayOrderIndexes() calls the same
 * functions, so editing a condition also changes the index declared for it.
 */
#include "model/clipboard_item_list_filters.h"

#include "foundation/uuid_text.h"
#include "model/raw_enum.h"

namespace olvu::ClipboardItemListFilters {
namespace {
using persistence::key;
using persistence::Predicate;

Predicate typeIs(ClipboardContentType type) {
  return key("contentTypeRaw") == toRaw(type);
}

} // namespace

Predicate live() {
  return key("syncDeletedAt").isNull();
}

Predicate text() {
  // A Text or Code row with a detected link fails the null check here and passes link() instead,
  // so no row is in both lists.
  return live() && (typeIs(ClipboardContentType::Text) || typeIs(ClipboardContentType::Code)) &&
         key("detectedLinkURLString").isNull();
}

Predicate link() {
  return live() && (typeIs(ClipboardContentType::Link) || key("detectedLinkURLString").notNull());
}

Predicate contentType(ClipboardContentType type) {
  return live() && typeIs(type);
}

Predicate favorites() {
  return live() && key("isFavorite") == true;
}

Predicate categorized() {
  return live() && key("customCategoryIDsRaw").notNull();
}

Predicate customCategory(const QUuid& categoryId) {
  // Going through categorized() keeps the not-null term that the category_order index is declared
  // with.
  return categorized() && key("customCategoryIDsRaw").containsIgnoringCase(uuidText(categoryId));
}

std::vector<persistence::SortDescriptor> displayOrder() {
  return {{QStringLiteral("pinnedAt"), false}, {QStringLiteral("timestamp"), false}};
}

std::vector<persistence::IndexDescription> displayOrderIndexes() {
  // Same columns in the same sequence as displayOrder(); change both together.
  const std::vector<const char*> order{"pinnedAt", "timestamp"};
  return {
      {"ClipboardItem", order, live(), "live_order"},
      {"ClipboardItem", order, text(), "text_order"},
      {"ClipboardItem", order, link(), "link_order"},
      {"ClipboardItem", order, contentType(ClipboardContentType::Image), "image_order"},
      {"ClipboardItem", order, contentType(ClipboardContentType::File), "file_order"},
      {"ClipboardItem", order, favorites(), "favorite_order"},
      {"ClipboardItem", order, categorized(), "category_order"},
  };
}

} // namespace olvu::ClipboardItemListFilters
