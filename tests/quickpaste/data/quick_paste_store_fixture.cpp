/*
 * Builds the numbered rows and the file-backed store the tests share. One number gives an item its
 * id, text, hash and minute, so a higher number is a later copy.
 */
#include "quickpaste/data/quick_paste_store_fixture.h"

#include "store/store_schema.h"

#include <gtest/gtest.h>

namespace olvu::test {

QUuid itemUuid(int n) {
  return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

QDateTime minutesIn(int minutes) {
  return QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
}

QuickPasteStore::QuickPasteStore() {
  container = StoreSchema::makeDataContainer(dir.file(QStringLiteral("clipboard.store"))).value();
  context = container->mainContext().value();
}

ClipboardItem QuickPasteStore::textItem(int n) {
  ClipboardItem item;
  item.id = itemUuid(n);
  item.plainText = QStringLiteral("item %1").arg(n);
  item.contentHash = QString::number(n);
  item.timestamp = minutesIn(n);
  return item;
}

void QuickPasteStore::save() {
  // A failed ASSERT leaves this function only; the calling test runs on.
  ASSERT_TRUE(context->save());
}

} // namespace olvu::test
