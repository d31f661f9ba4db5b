#include "quickpaste/data/quick_paste_custom_categories.h"

#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item_list_filters.h"
#include "model/custom_category_id_list.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_state.h"

#include <algorithm>

namespace olvu {
namespace {
using persistence::FetchDescriptor;
using persistence::key;
using StoredCategory = persistence::Stored<QuickPasteCustomCategory>;

const QString kLogCategory = QStringLiteral("quickpaste");

std::optional<StoredCategory> storedCategory(persistence::ModelContext& context, const QUuid& id) {
  auto rows =
      context.fetch(FetchDescriptor<QuickPasteCustomCategory>(key("id") == id).limitedTo(1));
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

} // namespace

QuickPasteCustomCategories::QuickPasteCustomCategories(persistence::ModelContext& context,
                                                       QuickPasteState& state, const Clock& clock,
                                                       Hooks hooks)
    : context_(context), state_(state), clock_(clock), hooks_(std::move(hooks)) {}

void QuickPasteCustomCategories::reloadQuickPasteCustomCategories() {
  auto rows =
      context_.fetch(FetchDescriptor<QuickPasteCustomCategory>(key("syncDeletedAt").isNull())
                         .sortedBy(QStringLiteral("sortIndex"))
                         .sortedBy(QStringLiteral("createdAt")));
  if (!rows) {
    state_.quickPasteCustomCategories.set({});
    SystemLog::error(kLogCategory,
                     QStringLiteral("Failed to fetch QuickPaste custom categories: ") +
                         rows.error().description);
    return;
  }
  QList<QuickPasteCustomCategory> categories;
  for (auto& row : *rows)
    categories.append(std::move(row.object));
  state_.quickPasteCustomCategories.set(categories);
}

bool QuickPasteCustomCategories::quickPasteCustomCategoryNameExists(
    const QString& name, const std::optional<QUuid>& excluding) const {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty()) return false;
  const auto& categories = state_.quickPasteCustomCategories();
  return std::any_of(categories.begin(), categories.end(), [&](const auto& category) {
    if (excluding && category.id == *excluding) return false;
    return QuickPasteCustomCategoryNamePolicy::matches(category.name, normalized);
  });
}

std::optional<QuickPasteCustomCategory>
QuickPasteCustomCategories::createQuickPasteCustomCategory(const QString& name) {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty() || quickPasteCustomCategoryNameExists(normalized)) return std::nullopt;
  qint64 sortIndex = 0;
  for (const auto& category : state_.quickPasteCustomCategories())
    sortIndex = std::max(sortIndex, category.sortIndex + 1);
  const QDateTime now = clock_.now();
  QuickPasteCustomCategory category(QUuid::createUuid(), normalized, sortIndex, now, now);
  context_.insert(category);
  const bool saved = save();
  reloadQuickPasteCustomCategories();
  // A rolled-back insert left nothing in the store to hand back.
  if (!saved) return std::nullopt;
  return category;
}

bool QuickPasteCustomCategories::renameQuickPasteCustomCategory(
    const QuickPasteCustomCategory& category, const QString& name) {
  const QString normalized = normalizedCategoryName(name);
  if (normalized.isEmpty()) return false;
  if (QuickPasteCustomCategoryNamePolicy::matches(normalized, category.name)) return false;
  if (quickPasteCustomCategoryNameExists(normalized, category.id)) return false;
  auto stored = storedCategory(context_, category.id);
  if (!stored) return false;
  stored->object.name = normalized;
  stored->object.updatedAt = clock_.now();
  context_.update(*stored);
  save();
  reloadQuickPasteCustomCategories();
  refreshVisibleLists(false);
  return true;
}

void QuickPasteCustomCategories::toggleQuickPasteCustomCategoryMembership(StoredClipboardItem& item,
                                                                          const QUuid& categoryID) {
  const auto& categories = state_.quickPasteCustomCategories();
  if (std::none_of(categories.begin(), categories.end(),
                   [&](const auto& category) { return category.id == categoryID; }))
    return;
  const bool member =
      QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw).contains(categoryID);
  const bool changed =
      member ? item->removeCustomCategory(categoryID) : item->addCustomCategory(categoryID);
  if (!changed) return;
  context_.update(item);
  save();
  refreshVisibleLists(false);
}

void QuickPasteCustomCategories::deleteQuickPasteCustomCategory(
    const QuickPasteCustomCategory& category, bool deletesExclusiveUnfavoritedItems) {
  // Only the members are read (along the index of categorised items); a failed read leaves
  // their lists as they are and the category still goes.
  auto members = context_.fetch(
      FetchDescriptor<ClipboardItem>(ClipboardItemListFilters::customCategory(category.id)));
  QList<QUuid> deleted;
  if (members) {
    for (StoredClipboardItem& item : *members) {
      QList<QUuid> remaining = QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw);
      // The text test matched; the parsed list decides.
      if (!remaining.removeOne(category.id)) continue;
      if (deletesExclusiveUnfavoritedItems && !item->isFavorite && remaining.isEmpty()) {
        deleted.append(item->id);
        if (hooks_.deleteItem) {
          hooks_.deleteItem(item);
        } else {
          context_.remove(item);
        }
        continue;
      }
      item->customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(remaining);
      context_.update(item);
    }
  }
  if (auto stored = storedCategory(context_, category.id)) context_.remove(*stored);
  save();
  if (!deleted.isEmpty() && hooks_.deleteThumbnails) hooks_.deleteThumbnails(deleted);
  reloadQuickPasteCustomCategories();
  refreshVisibleLists(true);
}

bool QuickPasteCustomCategories::save() {
  if (hooks_.save) return hooks_.save();
  return context_.save().has_value();
}

void QuickPasteCustomCategories::refreshVisibleLists(bool resetSelection) {
  const bool browserVisible = state_.fullscreenBrowserVisible();
  if (hooks_.resetFullscreenBrowserPagination) hooks_.resetFullscreenBrowserPagination();
  if (browserVisible && hooks_.loadNextFullscreenBrowserPage)
    hooks_.loadNextFullscreenBrowserPage();
  if (hooks_.scheduleVisibleCollectionsRefresh)
    hooks_.scheduleVisibleCollectionsRefresh(resetSelection, std::chrono::milliseconds(0));
}

} // namespace olvu
