/*
 * Builds the fixed inputs the store tests share: an environment wired to fakes, rows with
 * predictable ids and times, and store files written to disk. The environment points at members of
 * its own fixture object, so it is usable only while that fixture lives.
 */
#include "store/store_fixture.h"

#include "store/store_schema.h"

#include <gtest/gtest.h>

namespace olvu::test {

StoreTestEnvironment::StoreTestEnvironment() {
  environment.applicationSupport = dir.path();
  environment.bundleIdentifier = QStringLiteral("com.brinmoor.olvu");
  environment.standardDefaults = standard.get();
  environment.syncDefaults = sync.get();
  environment.mirror = &mirror;
  environment.clock = &clock;
}

QDateTime at(int minutes) {
  return QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(minutes * 60);
}

QUuid uuid(int n) {
  // Pads n to twelve digits, so uuid(101) ends in 000000000101 and ids sort in the order of their
  // numbers.
  return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

ClipboardItem item(int id, const QString& hash, int minutes, const QByteArray& content) {
  ClipboardItemValues v;
  v.id = uuid(id);
  v.contentHash = hash;
  v.timestamp = at(minutes);
  v.content = content;
  v.plainText = QString::fromUtf8(content);
  return ClipboardItem(v);
}

void writeStore(const QString& path, const std::vector<ClipboardItem>& items,
                const std::vector<QuickPasteCustomCategory>& categories,
                const std::vector<BlacklistApp>& blacklist) {
  auto container = StoreSchema::makeDataContainer(path);
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(container);
  auto context = (*container)->makeContext();
  ASSERT_TRUE(context);
  for (const auto& i : items)
    (*context)->insert(i);
  for (const auto& c : categories)
    (*context)->insert(c);
  for (const auto& b : blacklist)
    (*context)->insert(b);
  ASSERT_TRUE((*context)->save());
}

} // namespace olvu::test
