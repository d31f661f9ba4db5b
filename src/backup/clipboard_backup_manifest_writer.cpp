/*
 * Produces the manifest JSON piece by piece: a pretty-printer appends each character to the
 * writer's own byte buffer, which the caller can empty between calls. The calls must come as
 * `begin()`, then `addItem()` for the items, then `finish()`, because `begin()` leaves the root
 * object and the "items" array open and `finish()` closes them. Key order is kept by hand: the
 * statements stand in byte order of the key names, so a new key has to go in at its sorted place.
 */
#include "backup/clipboard_backup_manifest_writer.h"

#include "foundation/uuid_text.h"

#include <rapidjson/prettywriter.h>

namespace olvu {
namespace {

// RapidJSON's output stream over the writer's buffer.
struct BufferStream {
  using Ch = char;
  QByteArray* bytes;
  void Put(char c) { bytes->append(c); }
  void Flush() {}
};

} // namespace

struct ClipboardBackupManifestWriter::Json {
  explicit Json(QByteArray* buffer) : stream{buffer}, writer(stream) { writer.SetIndent(' ', 2); }
  // Declared before `writer`, which is built on it and keeps its address; swapping the two would
  // hand the writer a stream not yet constructed.
  BufferStream stream;
  rapidjson::PrettyWriter<BufferStream> writer;

  void key(const char* name) { writer.Key(name); }
  void string(const QString& text) {
    // The length is passed along, so a text with an embedded NUL is written whole, not cut at it.
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
  }
  // A double holds whole milliseconds exactly up to 2^53, far past present dates: 1700000000000 is
  // written as 1700000000000.0 and reads back unchanged.
  void date(const QDateTime& date) { writer.Double(static_cast<double>(date.toMSecsSinceEpoch())); }
  void field(const char* name, const QString& text) {
    key(name);
    string(text);
  }
  void field(const char* name, const std::optional<QString>& text) {
    if (text) field(name, *text);
  }
  void field(const char* name, const std::optional<QDateTime>& value) {
    if (!value) return;
    key(name);
    date(*value);
  }
  // A bare string literal as value would land here, since pointer to bool outranks a conversion to
  // QString; fixed texts are therefore passed as `QStringLiteral`.
  void field(const char* name, bool value) {
    key(name);
    writer.Bool(value);
  }
};

// `json_` keeps the address of `buffer_`, so the buffer may be emptied in place but not replaced
// by another object.
ClipboardBackupManifestWriter::ClipboardBackupManifestWriter()
    : json_(std::make_unique<Json>(&buffer_)) {}

// Defined here because deleting `json_` needs the complete `Json` type.
ClipboardBackupManifestWriter::~ClipboardBackupManifestWriter() = default;

void ClipboardBackupManifestWriter::begin(
    const QDateTime& exportedAt, const std::optional<QString>& appVersion,
    const std::optional<QString>& buildNumber, qint64 itemCount,
    const std::vector<ClipboardBackupCategoryRecord>& categories) {
  Json& j = *json_;
  j.writer.StartObject();
  j.field("appVersion", appVersion);
  j.field("archiveKind", QStringLiteral("clipboard-history"));
  j.field("buildNumber", buildNumber);
  j.key("categories");
  j.writer.StartArray();
  for (const ClipboardBackupCategoryRecord& category : categories) {
    j.writer.StartObject();
    j.field("createdAt", std::optional(category.createdAt));
    j.field("id", uuidText(category.id));
    j.field("name", category.name);
    j.key("sortIndex");
    j.writer.Int64(category.sortIndex);
    j.field("updatedAt", std::optional(category.updatedAt));
    j.writer.EndObject();
  }
  j.writer.EndArray();
  j.key("categoryCount");
  j.writer.Int64(static_cast<int64_t>(categories.size()));
  j.field("exportedAt", std::optional(exportedAt));
  j.key("itemCount");
  // This is the caller's number, not a tally of the `addItem()` calls: it goes out before the
  // first item.
  j.writer.Int64(itemCount);
  j.key("items");
  j.writer.StartArray();
}

void ClipboardBackupManifestWriter::addItem(const ClipboardBackupRecord& r,
                                            const ClipboardBackupPayloadPaths& paths) {
  Json& j = *json_;
  j.writer.StartObject();
  j.field("appBundleId", r.appBundleId);
  j.field("appName", r.appName);
  j.field("bookmarkPayloadPath", paths.bookmark);
  j.field("contentHash", r.contentHash);
  j.field("contentPayloadPath", paths.content);
  j.field("contentTypeRaw", r.contentTypeRaw);
  j.field("customCategoryIDsRaw", r.customCategoryIDsRaw);
  j.field("detectedLinkURLString", r.detectedLinkURLString);
  j.field("filePath", r.filePath);
  j.field("fileTextExtractedAt", r.fileTextExtractedAt);
  j.field("fileTextExtractionStatusRaw", r.fileTextExtractionStatusRaw);
  j.field("isFavorite", r.isFavorite);
  j.field("isFormatted", r.isFormatted);
  j.field("isPinned", r.isPinned);
  j.field("ocrExtractedAt", r.ocrExtractedAt);
  j.field("ocrSourceTypeRaw", r.ocrSourceTypeRaw);
  j.field("ocrStatusRaw", r.ocrStatusRaw);
  j.field("ocrText", r.ocrText);
  j.field("pinnedAt", std::optional(r.pinnedAt));
  j.field("plainText", r.plainText);
  j.field("richTextPayloadPath", paths.richText);
  j.field("searchableFileKind", r.searchableFileKind);
  j.field("searchableFileText", r.searchableFileText);
  j.field("sourceID", r.sourceID);
  j.field("timestamp", std::optional(r.timestamp));
  j.writer.EndObject();
}

void ClipboardBackupManifestWriter::finish() {
  Json& j = *json_;
  j.writer.EndArray();
  j.key("schemaVersion");
  j.writer.Int(2);
  j.writer.EndObject();
  buffer_.append('\n');
}

} // namespace olvu
