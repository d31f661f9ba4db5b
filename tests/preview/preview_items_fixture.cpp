/*
 * Builds the clipboard items that the preview tests share, with predictable ids.
 */
#include "preview/preview_items_fixture.h"

#include <QCryptographicHash>

namespace olvu::test {

ClipboardItem previewItem(ClipboardContentType type, int n) {
  ClipboardItem item;
  // Pads n to two digits, so 7 ends the id in 07; n must stay within 0 to 99 to keep the last
  // group at twelve digits.
  item.id = QUuid::fromString(
      QStringLiteral("{00000000-0000-4000-8000-0000000000%1}").arg(n, 2, 10, QLatin1Char('0')));
  item.setContentType(type);
  return item;
}

ClipboardItem previewFileItem(const QString& path, int n) {
  ClipboardItem item = previewItem(ClipboardContentType::File, n);
  item.content = path.toUtf8();
  item.filePath = path;
  item.plainText = path;
  item.contentHash =
      QString::fromLatin1(QCryptographicHash::hash(item.content, QCryptographicHash::Md5).toHex());
  return item;
}

} // namespace olvu::test
