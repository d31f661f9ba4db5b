#include "model/clipboard_content_hashing.h"

#include "foundation/text/folding.h"

#include <QCryptographicHash>

namespace olvu::ClipboardContentHashing {

QString bytesHash(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

namespace {

bool isAscii(QStringView text) {
  for (const QChar unit : text) {
    if (unit.unicode() >= 0x80) return false;
  }
  return true;
}

// For ASCII text trimming, NFC and width folding change nothing and case folding lowers A-Z
// alone, so the hash is taken slice by slice from the text itself: a copied text of 100 MB
// costs no folded copies of itself (ICU's would be several, each as large as the text).
QString asciiStableTextHash(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && QChar::isSpace(text[begin].unicode()))
    ++begin;
  while (end > begin && QChar::isSpace(text[end - 1].unicode()))
    --end;
  QCryptographicHash hash(QCryptographicHash::Md5);
  constexpr qsizetype kSlice = 64 * 1024;
  // As large as the text when it is shorter: most copies are a few words.
  QByteArray slice(std::min(kSlice, end - begin), Qt::Uninitialized);
  char* const out = slice.data();
  for (qsizetype at = begin; at < end; at += kSlice) {
    const qsizetype length = std::min(kSlice, end - at);
    for (qsizetype i = 0; i < length; ++i) {
      const char16_t unit = text[at + i].unicode();
      out[i] = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
    }
    hash.addData(QByteArrayView(out, length));
  }
  return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString stableTextHash(const QString& text) {
  if (isAscii(text)) return asciiStableTextHash(text);
  // Composed and folded a slice at a time, cut where neither step joins the sides: a large
  // copied text is never folded whole (ICU's steps would each make a copy of it).
  QCryptographicHash hash(QCryptographicHash::Md5);
  text::forEachComposedFoldedSlice(QStringView(text).trimmed(),
                                   text::FoldOption::CaseInsensitive |
                                       text::FoldOption::WidthInsensitive,
                                   QString::fromLatin1(kStableTextFoldLocale),
                                   [&hash](QStringView piece) { hash.addData(piece.toUtf8()); });
  return QString::fromLatin1(hash.result().toHex());
}

} // namespace olvu::ClipboardContentHashing
