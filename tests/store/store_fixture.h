#pragma once

#include "foundation/manual_clock.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/blacklist_app.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_custom_category.h"
#include "platform/fake/fake_cloud_mirror.h"
#include "store/store_environment.h"
#include "support/temp_dir.h"

#include <memory>

namespace olvu::test {

// A store environment in a temporary Application Support folder with private preference
// domains, a fake mirror and a manual clock.
struct StoreTestEnvironment {
  StoreTestEnvironment();
  TempDir dir;
  std::unique_ptr<Preferences> standard = Preferences::makePrivate();
  std::unique_ptr<Preferences> sync = Preferences::makePrivate();
  FakeCloudMirror mirror;
  ManualClock clock;
  StoreEnvironment environment;
};

QDateTime at(int minutes); // 2026-01-01 09:00 UTC plus minutes

// An item with the given id text ("1" -> a fixed UUID), hash and timestamp (minutes).
ClipboardItem item(int id, const QString& hash, int minutes, const QByteArray& content = "x");
QUuid uuid(int n);

// A data store file at `path` holding the given rows.
void writeStore(const QString& path, const std::vector<ClipboardItem>& items,
                const std::vector<QuickPasteCustomCategory>& categories = {},
                const std::vector<BlacklistApp>& blacklist = {});

template <persistence::PersistentModel T>
std::vector<T> readAll(persistence::ModelContext& context) {
  auto rows = context.fetch(persistence::FetchDescriptor<T>().withPayload());
  std::vector<T> result;
  for (auto& row : rows.value())
    result.push_back(std::move(row.object));
  return result;
}

} // namespace olvu::test
