#include "foundation/persistence/text_prefix_reader.h"

#include "foundation/persistence/sqlite_database.h"

#include <QStringDecoder>

#include <algorithm>
#include <sqlite3.h>

namespace olvu::persistence {
namespace {

// Bytes read at a time: small enough that a piece never takes a block of its own from the
// system, and a character needs at least one byte, so no more is read than the missing
// characters need.
constexpr qint64 kPrefixPiece = 64 * 1024;

// The index in `text` after its first `characters` code points.
qsizetype prefixEnd(const QString& text, qint64 characters) {
  qsizetype index = 0;
  for (qint64 counted = 0; counted < characters && index < text.size(); ++counted) {
    const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size() &&
                      text.at(index + 1).isLowSurrogate();
    index += pair ? 2 : 1;
  }
  return index;
}

qint64 codePointCount(QStringView text) {
  return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); });
}

} // namespace

TextPrefixReader::TextPrefixReader(sqlite3* db, QString schemaName, QString table, QString column)
    : db_(db), schemaName_(schemaName.toUtf8()), table_(table.toUtf8()), column_(column.toUtf8()) {}

TextPrefixReader::~TextPrefixReader() {
  // An open handle keeps its read snapshot: it goes with the reader.
  if (blob_) sqlite3_blob_close(blob_);
}

Expected<void> TextPrefixReader::moveTo(qint64 rowid) {
  const int rc = blob_ ? sqlite3_blob_reopen(blob_, rowid)
                       : sqlite3_blob_open(db_, schemaName_.constData(), table_.constData(),
                                           column_.constData(), rowid, 0, &blob_);
  if (rc == SQLITE_OK) return {};
  // A handle that failed to move is aborted and good only for closing.
  Error error{kSqliteErrorDomain, sqlite3_extended_errcode(db_),
              QString::fromUtf8(sqlite3_errmsg(db_))};
  if (blob_) sqlite3_blob_close(blob_);
  blob_ = nullptr;
  return std::unexpected(error);
}

Expected<QString> TextPrefixReader::prefix(qint64 rowid, int characters) {
  if (auto moved = moveTo(rowid); !moved) return std::unexpected(moved.error());
  const qint64 size = sqlite3_blob_bytes(blob_);
  const qint64 wanted = std::max(characters, 0);
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = QString::fromUtf8("", 0);
  QByteArray piece;
  qint64 counted = 0;
  for (qint64 offset = 0; offset < size && counted < wanted;) {
    const qint64 length = std::min({size - offset, wanted - counted, kPrefixPiece});
    piece.resize(length);
    const int rc =
        sqlite3_blob_read(blob_, piece.data(), static_cast<int>(length), static_cast<int>(offset));
    if (rc != SQLITE_OK) {
      return makeError(kSqliteErrorDomain, sqlite3_extended_errcode(db_),
                       QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    offset += length;
    const QString part = decoder.decode(piece);
    counted += codePointCount(part);
    text += part;
  }
  text.truncate(prefixEnd(text, wanted));
  return text;
}

} // namespace olvu::persistence
