#pragma once

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "support/temp_dir.h"

#include <QList>

#include <memory>

namespace olvu::test {

// Readable ids: itemUuid(2) is 00000000-0000-0000-0000-000000000002.
QUuid itemUuid(int n);
// 2026-01-01 09:00 UTC plus `minutes`.
QDateTime minutesIn(int minutes);

// A clipboard store in a temporary folder and its main context.
struct QuickPasteStore {
  QuickPasteStore();
  TempDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;

  // A text item `n` captured at minute `n`, live, unpinned.
  static ClipboardItem textItem(int n);
  void insert(const ClipboardItem& item) { context->insert(item); }
  void save();
};

// The ids of a list of snapshots (or anything with an `id`), in order.
template <class List> QList<QUuid> idsOf(const List& list) {
  QList<QUuid> ids;
  for (const auto& entry : list)
    ids.append(entry.id);
  return ids;
}

} // namespace olvu::test
