#pragma once

#include "foundation/persistence/fetch_request.h"
#include "foundation/persistence/model_configuration.h"
#include "foundation/persistence/predicate.h"
#include "model/content_enums.h"

#include <QUuid>

#include <vector>

namespace olvu::ClipboardItemListFilters {

// The conditions of the card lists over ClipboardItem. Each list's partial index below is
// declared with the very predicate its fetch uses, so the store answers a first page by
// walking only that list's rows in display order, however long the history is.

// Items not marked deleted by sync: every list starts from these.
persistence::Predicate live();
// Text and code items that are not a single link.
persistence::Predicate text();
// Link items, and text items that are a single link.
persistence::Predicate link();
persistence::Predicate contentType(ClipboardContentType type);
persistence::Predicate favorites();
// Items in at least one custom category (what the index of category lists covers).
persistence::Predicate categorized();
// Items whose category list holds `categoryId`; the UUID text is matched ignoring case.
persistence::Predicate customCategory(const QUuid& categoryId);

// Display order: newest pin first (unpinned items share the distant past), then newest
// capture first.
std::vector<persistence::SortDescriptor> displayOrder();

// The partial indexes that serve the lists above in display order.
std::vector<persistence::IndexDescription> displayOrderIndexes();

} // namespace olvu::ClipboardItemListFilters
