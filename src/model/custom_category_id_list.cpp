/*
 * Converts category membership between a UUID list and its stored text, with both directions
 * passing through normalized(), so equal sets give equal text.
 */
#include "model/custom_category_id_list.h"

#include "foundation/uuid_text.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace olvu::QuickPasteCustomCategoryIDList {

QList<QUuid> normalized(const QList<QUuid>& ids) {
  QList<QUuid> kept;
  QSet<QUuid> seen;
  for (const QUuid& id : ids) {
    if (!seen.contains(id)) {
      seen.insert(id);
      kept.append(id);
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const QUuid& a, const QUuid& b) { return uuidText(a) < uuidText(b); });
  return kept;
}

QList<QUuid> ids(const std::optional<QString>& raw) {
  if (!raw) return {};
  QList<QUuid> parsed;
  for (QStringView piece : QStringView(*raw).split(u',', Qt::SkipEmptyParts)) {
    // With valid UUIDs A and B, "B,,A,B" parses to B, A, B and comes back as A, B.
    if (const auto id = uuidFromText(piece)) parsed.append(*id);
  }
  return normalized(parsed);
}

std::optional<QString> rawValue(const QList<QUuid>& ids) {
  const QList<QUuid> list = normalized(ids);
  // No text for an empty list is what lets ClipboardItemListFilters::categorized() test membership
  // with a plain not-null check.
  if (list.isEmpty()) return std::nullopt;
  QStringList texts;
  texts.reserve(list.size());
  for (const QUuid& id : list)
    texts.append(uuidText(id));
  return texts.join(u',');
}

} // namespace olvu::QuickPasteCustomCategoryIDList
