/*
 * Packs a record into one byte array and back by running a single field list, `eachField`, with
 * either a writing or a reading functor. The bytes carry no field names, so both directions rely
 * on visiting the same fields in the same order.
 */
#include "backup/clipboard_backup_packed_record.h"

#include <QDataStream>
#include <QIODevice>

namespace olvu {
namespace {

// Every field but the payloads, in one order for both directions.
template <class Field, class Record> void eachField(Field&& field, Record& r) {
  // `Record` is deduced as const when packing and mutable when unpacking. A record field left out
  // of this list comes back with its default value.
  field(r.sourceID);
  field(r.contentTypeRaw);
  field(r.plainText);
  field(r.detectedLinkURLString);
  field(r.filePath);
  field(r.appBundleId);
  field(r.appName);
  field(r.timestamp);
  field(r.isFavorite);
  field(r.isPinned);
  field(r.pinnedAt);
  field(r.customCategoryIDsRaw);
  field(r.isFormatted);
  field(r.contentHash);
  field(r.searchableFileText);
  field(r.searchableFileKind);
  field(r.fileTextExtractionStatusRaw);
  field(r.fileTextExtractedAt);
  field(r.ocrText);
  field(r.ocrStatusRaw);
  field(r.ocrSourceTypeRaw);
  field(r.ocrExtractedAt);
}

struct Writer {
  QDataStream& out;
  void operator()(const QString& text) { out << text.toUtf8(); }
  void operator()(const QDateTime& date) { out << date; }
  void operator()(bool flag) { out << flag; }
  template <class T> void operator()(const std::optional<T>& value) {
    // The flag goes first, so a present but empty text stays distinct from an absent one.
    out << value.has_value();
    if (value) (*this)(*value);
  }
};

struct Reader {
  QDataStream& in;
  void operator()(QString& text) {
    QByteArray utf8;
    in >> utf8;
    text = QString::fromUtf8(utf8);
  }
  void operator()(QDateTime& date) { in >> date; }
  void operator()(bool& flag) { in >> flag; }
  template <class T> void operator()(std::optional<T>& value) {
    bool present = false;
    in >> present;
    value.reset();
    // `emplace()` creates the value in place and the overload for its type fills it.
    if (present) (*this)(value.emplace());
  }
};

} // namespace

QByteArray packClipboardBackupRecord(const ClipboardBackupRecord& record) {
  QByteArray packed;
  QDataStream out(&packed, QIODevice::WriteOnly);
  eachField(Writer{out}, record);
  // Gives back the spare capacity left from growing, which would add up over many waiting records.
  packed.squeeze();
  return packed;
}

ClipboardBackupRecord unpackClipboardBackupRecord(const QByteArray& packed) {
  ClipboardBackupRecord record;
  QDataStream in(packed);
  eachField(Reader{in}, record);
  return record;
}

} // namespace olvu
