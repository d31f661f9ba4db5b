#include "model/clipboard_content_hashing.h"

#include "foundation/text/folding.h"
#include "foundation/text/normalization.h"
#include "foundation/text/trimming.h"

#include <QCryptographicHash>

namespace olvu::ClipboardContentHashing {

QString bytesHash(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString stableTextHash(const QString& text) {
  const QString composed = text::composedNfc(text::trimmedWhitespaceAndNewlines(text));
  const QString folded =
      text::folded(composed, text::FoldOption::CaseInsensitive | text::FoldOption::WidthInsensitive,
                   QString::fromLatin1(kStableTextFoldLocale));
  return bytesHash(folded.toUtf8());
}

} // namespace olvu::ClipboardContentHashing
