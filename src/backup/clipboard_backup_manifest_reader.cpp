/*
 * Reads the backup manifest as a stream of JSON events, so the items need not all be in memory at
 * once. `PullStream` feeds RapidJSON from the caller's pull function, and `Handler` follows the
 * nesting, checks types and required keys, and hands an item to the caller when its object closes.
 * Categories and the top-level facts are collected and returned at the end. Errors are kept aside
 * while parsing, and `read` then decides which of them the user gets to see.
 */
#include "backup/clipboard_backup_manifest_reader.h"

#include "foundation/app_localization.h"
#include "foundation/json_date.h"
#include "foundation/uuid_text.h"

#include <rapidjson/reader.h>

#include <cmath>

namespace olvu {
namespace {

// RapidJSON's input stream over the pulled pieces of the manifest entry.
class PullStream {
public:
  using Ch = char;
  explicit PullStream(const ClipboardBackupManifestReader::Pull& pull) : pull_(pull) {
    buffer_.resize(64 * 1024);
  }
  // RapidJSON takes '\0' as the end of the text. A failed pull looks the same to the parser, so
  // `error()` must be asked after parsing to tell the two apart.
  Ch Peek() {
    if (at_ == end_ && !refill()) return '\0';
    return buffer_[at_];
  }
  Ch Take() {
    if (at_ == end_ && !refill()) return '\0';
    ++offset_;
    return buffer_[at_++];
  }
  // Counts the bytes taken over all pieces, not the place in the buffer; the parser's error offset
  // comes from here.
  size_t Tell() const { return offset_; }
  // Unused by the reader; present for the stream concept.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }
  const std::optional<Error>& error() const { return error_; }

private:
  // Called once the buffer is used up. An error or an empty piece is final: later calls return
  // false without pulling again, however often the parser peeks at the end.
  bool refill() {
    if (error_ || done_) return false;
    auto got = pull_(buffer_.data(), buffer_.size());
    if (!got) {
      error_ = got.error();
      return false;
    }
    if (*got == 0) {
      done_ = true;
      return false;
    }
    at_ = 0;
    end_ = *got;
    return true;
  }
  // Only a reference: the stream must not outlive the `read` call that was given the function.
  const ClipboardBackupManifestReader::Pull& pull_;
  QByteArray buffer_;
  qint64 at_ = 0;
  qint64 end_ = 0;
  size_t offset_ = 0;
  bool done_ = false;
  std::optional<Error> error_;
};

// The innermost open container that is not being skipped. `Items` and `Categories` are the arrays,
// `Item` and `Category` an object inside them, and the two branches never nest in each other.
enum class Place { Outside, Top, Items, Item, Categories, Category };

// The item and category keys, and the top-level ones, with the bit that marks them seen.
enum ItemKey : quint32 {
  kSourceID = 1u << 0,
  kContentType = 1u << 1,
  kPlainText = 1u << 2,
  kTimestamp = 1u << 3,
  kIsFavorite = 1u << 4,
  kIsFormatted = 1u << 5,
  kContentHash = 1u << 6,
  kFileStatus = 1u << 7,
  kOcrStatus = 1u << 8,
  kContentPath = 1u << 9,
};
// The ten bits from 0 to 9, or 1023. A further required key needs its own bit and a wider mask, or
// its absence goes unnoticed.
constexpr quint32 kRequiredItemKeys = (1u << 10) - 1;
enum CategoryKey : quint32 { kId = 1, kName = 2, kSortIndex = 4, kCreatedAt = 8, kUpdatedAt = 16 };
// 1 + 2 + 4 + 8 + 16: an entry must bring all five keys.
constexpr quint32 kRequiredCategoryKeys = 31;
enum TopKey : quint32 {
  kSchemaVersion = 1,
  kArchiveKind = 2,
  kExportedAt = 4,
  kItemCount = 8,
  kItems = 16
};
// All five keys above. `categories`, `categoryCount`, `appVersion` and `buildNumber` have no bit,
// so a manifest without them is still accepted.
constexpr quint32 kRequiredTopKeys = 31;

// Rounds to the nearest whole millisecond: 1500.6 becomes 1501.
QDateTime fromMilliseconds(double ms) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), Qt::UTC);
}

// The SAX handler: a small state machine over the manifest's fixed shape.
struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
  const ClipboardBackupManifestReader::OnItem& onItem;
  qint64 maxStringBytes;
  ClipboardBackupManifestFacts facts;
  // The first error that stopped the parse.
  std::optional<ClipboardBackupOperationError> failure;
  // The first error `onItem` returned. Parsing goes on after it, but no further item is handed
  // over.
  std::optional<ClipboardBackupOperationError> itemFailure;
  Place place = Place::Outside;
  int skipping = 0; // depth inside a value being skipped (unknown key)
  // The last key read outside a skipped value. It picks the field for the next value and names the
  // field in error messages.
  QByteArray key;
  // The required keys found so far in the open item or category. One variable serves both, since
  // only one of them is open at a time; it is cleared when the object starts.
  quint32 seen = 0;
  quint32 topSeen = 0;
  ClipboardBackupManifestItem item;
  ClipboardBackupCategoryRecord category;

  Handler(const ClipboardBackupManifestReader::OnItem& onItem, qint64 maxStringBytes)
      : onItem(onItem), maxStringBytes(maxStringBytes) {}

  // Returning false makes RapidJSON stop, so callers pass the result straight on. The first
  // failure is kept, and a later call does not replace it.
  bool fail(const QString& what) {
    if (!failure)
      failure = ClipboardBackupOperationError::invalidArchive(
          AppLocalization::currentFormattedString(QStringLiteral("备份清单无法读取：%@"), {what}));
    return false;
  }
  bool wrongType() { return fail(QString::fromUtf8(key)); }

  // A scalar value; `kind` says which of the typed values below holds it.
  enum class Kind { Null, Bool, Integer, Number, String };
  bool boolean = false;
  qint64 integer = 0;
  double number = 0;
  QString text;

  // The event methods store the value in the matching member before they call this. A scalar that
  // is not a member of an object, as in "items": [3], fails here.
  bool scalar(Kind kind) {
    if (skipping > 0) return true;
    switch (place) {
    case Place::Top:
      return topValue(kind);
    case Place::Item:
      return itemValue(kind);
    case Place::Category:
      return categoryValue(kind);
    default:
      return fail(QStringLiteral("manifest.json"));
    }
  }

  // `exportedAt` and `itemCount` are checked for type and presence, but their values are not kept.
  // A null `categories` counts as absent, while any scalar for `items`, null included, is refused.
  // Unknown keys fall through and are ignored.
  bool topValue(Kind kind) {
    if (key == "schemaVersion") {
      if (kind != Kind::Integer) return wrongType();
      facts.schemaVersion = integer;
      topSeen |= kSchemaVersion;
    } else if (key == "archiveKind") {
      if (kind != Kind::String) return wrongType();
      facts.archiveKind = text;
      topSeen |= kArchiveKind;
    } else if (key == "exportedAt") {
      if (kind != Kind::Integer && kind != Kind::Number) return wrongType();
      topSeen |= kExportedAt;
    } else if (key == "itemCount") {
      if (kind != Kind::Integer) return wrongType();
      topSeen |= kItemCount;
    } else if (key == "categoryCount") {
      if (kind != Kind::Integer && kind != Kind::Null) return wrongType();
    } else if (key == "appVersion" || key == "buildNumber") {
      if (kind != Kind::String && kind != Kind::Null) return wrongType();
    } else if (key == "categories") {
      if (kind != Kind::Null) return wrongType();
    } else if (key == "items") {
      return wrongType();
    }
    return true;
  }

  // Null leaves `into` as it was, which is unset unless the key came before in the same object.
  bool optionalText(Kind kind, std::optional<QString>& into) {
    if (kind == Kind::Null) return true;
    if (kind != Kind::String) return wrongType();
    into = text;
    return true;
  }
  // Null is a wrong type here, and the bit is set only once the value has been taken.
  bool requiredText(Kind kind, QString& into, quint32 bit) {
    if (kind != Kind::String) return wrongType();
    into = text;
    seen |= bit;
    return true;
  }
  bool optionalDate(Kind kind, std::optional<QDateTime>& into) {
    if (kind == Kind::Null) return true;
    if (kind != Kind::Integer && kind != Kind::Number) return wrongType();
    into = fromMilliseconds(kind == Kind::Integer ? double(integer) : number);
    return true;
  }
  // A `bit` of 0 marks an optional flag: null then keeps the record's default, and no key is
  // recorded as seen. With any other bit, null is refused.
  bool flag(Kind kind, bool& into, quint32 bit) {
    if (kind == Kind::Null && bit == 0) return true;
    if (kind != Kind::Bool) return wrongType();
    into = boolean;
    seen |= bit;
    return true;
  }

  bool itemValue(Kind kind) {
    ClipboardBackupRecord& r = item.record;
    const QByteArrayView k = key;
    if (k == "sourceID") return requiredText(kind, r.sourceID, kSourceID);
    if (k == "contentTypeRaw") return requiredText(kind, r.contentTypeRaw, kContentType);
    if (k == "plainText") return requiredText(kind, r.plainText, kPlainText);
    if (k == "detectedLinkURLString") return optionalText(kind, r.detectedLinkURLString);
    if (k == "filePath") return optionalText(kind, r.filePath);
    if (k == "appBundleId") return optionalText(kind, r.appBundleId);
    if (k == "appName") return optionalText(kind, r.appName);
    if (k == "timestamp") {
      std::optional<QDateTime> date;
      // `optionalDate` accepts null and leaves `date` empty, so null has to be refused first or
      // the dereference below would have no value.
      if (kind == Kind::Null || !optionalDate(kind, date)) return wrongType();
      r.timestamp = *date;
      seen |= kTimestamp;
      return true;
    }
    if (k == "isFavorite") return flag(kind, r.isFavorite, kIsFavorite);
    if (k == "isPinned") return flag(kind, r.isPinned, 0);
    if (k == "pinnedAt") {
      std::optional<QDateTime> date;
      if (!optionalDate(kind, date)) return false;
      // Null keeps the distant past that `StartObject` put in.
      if (date) r.pinnedAt = *date;
      return true;
    }
    if (k == "customCategoryIDsRaw") return optionalText(kind, r.customCategoryIDsRaw);
    if (k == "isFormatted") return flag(kind, r.isFormatted, kIsFormatted);
    if (k == "contentHash") return requiredText(kind, r.contentHash, kContentHash);
    if (k == "searchableFileText") return optionalText(kind, r.searchableFileText);
    if (k == "searchableFileKind") return optionalText(kind, r.searchableFileKind);
    if (k == "fileTextExtractionStatusRaw")
      return requiredText(kind, r.fileTextExtractionStatusRaw, kFileStatus);
    if (k == "fileTextExtractedAt") return optionalDate(kind, r.fileTextExtractedAt);
    if (k == "ocrText") return optionalText(kind, r.ocrText);
    if (k == "ocrStatusRaw") return requiredText(kind, r.ocrStatusRaw, kOcrStatus);
    if (k == "ocrSourceTypeRaw") return optionalText(kind, r.ocrSourceTypeRaw);
    if (k == "ocrExtractedAt") return optionalDate(kind, r.ocrExtractedAt);
    if (k == "contentPayloadPath") return requiredText(kind, item.paths.content, kContentPath);
    if (k == "richTextPayloadPath") return optionalText(kind, item.paths.richText);
    if (k == "bookmarkPayloadPath") return optionalText(kind, item.paths.bookmark);
    return true; // unknown keys are ignored
  }

  bool categoryValue(Kind kind) {
    const QByteArrayView k = key;
    if (k == "id") {
      if (kind != Kind::String) return wrongType();
      // Text that is not a UUID is reported like a wrong type, under the key `id`.
      const std::optional<QUuid> id = uuidFromText(text);
      if (!id) return wrongType();
      category.id = *id;
      seen |= kId;
    } else if (k == "name") {
      if (kind != Kind::String) return wrongType();
      category.name = text;
      seen |= kName;
    } else if (k == "sortIndex") {
      if (kind != Kind::Integer) return wrongType();
      category.sortIndex = integer;
      seen |= kSortIndex;
    } else if (k == "createdAt" || k == "updatedAt") {
      std::optional<QDateTime> date;
      // Both dates are required, so null is refused before `optionalDate` can let it through with
      // an empty `date`.
      if (kind == Kind::Null || !optionalDate(kind, date)) return wrongType();
      (k == "createdAt" ? category.createdAt : category.updatedAt) = *date;
      seen |= k == "createdAt" ? kCreatedAt : kUpdatedAt;
    }
    return true;
  }

  bool Null() { return scalar(Kind::Null); }
  bool Bool(bool b) {
    boolean = b;
    return scalar(Kind::Bool);
  }
  bool Int(int i) { return Int64(i); }
  bool Uint(unsigned u) { return Int64(u); }
  bool Int64(int64_t i) {
    integer = i;
    number = double(i);
    return scalar(Kind::Integer);
  }
  // A value above the signed 64-bit range, from 9223372036854775808 on, is passed on as a plain
  // number: fields that ask for an integer refuse it.
  bool Uint64(uint64_t u) {
    if (u > uint64_t(std::numeric_limits<qint64>::max())) {
      number = double(u);
      return scalar(Kind::Number);
    }
    return Int64(static_cast<int64_t>(u));
  }
  bool Double(double d) {
    number = d;
    // 2.0 is taken as the integer 2, so it fits a field such as `schemaVersion`, while 2.5 stays a
    // number. The bound lies just under 2^53, about 9.007e15, up to which a double holds every
    // whole number exactly.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
      integer = static_cast<qint64>(d); // a whole number written with a fraction part
      return scalar(Kind::Integer);
    }
    return scalar(Kind::Number);
  }
  bool String(const char* s, rapidjson::SizeType length, bool) {
    // The limit is in UTF-8 bytes and is checked before the skip test, so it also holds for
    // strings inside values that are ignored.
    if (qint64(length) > maxStringBytes) return fail(QString::fromUtf8(key));
    if (skipping > 0) return true;
    text = QString::fromUtf8(s, qsizetype(length));
    return scalar(Kind::String);
  }
  bool Key(const char* s, rapidjson::SizeType length, bool) {
    if (qint64(length) > maxStringBytes) return fail(QStringLiteral("manifest.json"));
    // Keys inside a skipped value are not stored, so an overlong string in there is reported under
    // the unknown key that holds it.
    if (skipping == 0) key = QByteArray(s, qsizetype(length));
    return true;
  }

  bool StartObject() {
    // Counts the depth inside an ignored value. For an unknown key with the value {"a": [1]},
    // `skipping` goes 1, 2, 1, 0, and normal handling resumes at 0.
    if (skipping > 0) {
      ++skipping;
      return true;
    }
    switch (place) {
    case Place::Outside:
      place = Place::Top;
      return true;
    case Place::Items:
      place = Place::Item;
      // The last item was moved out when it was handed over, so a fresh one is needed here.
      // `pinnedAt` is optional and gets its default now, before any key is read.
      item = {};
      item.record.pinnedAt = JsonDate::distantPast();
      seen = 0;
      return true;
    case Place::Categories:
      place = Place::Category;
      category = {};
      seen = 0;
      return true;
    case Place::Top:
      // No known top-level key takes an object, not even `items`, so this is an error; an unknown
      // key has its whole object skipped.
      if (isKnownTopKey()) return wrongType();
      skipping = 1;
      return true;
    case Place::Item:
    case Place::Category:
      if (isKnownMemberKey()) return wrongType();
      skipping = 1;
      return true;
    }
    return false;
  }
  bool EndObject(rapidjson::SizeType) {
    if (skipping > 0) {
      --skipping;
      return true;
    }
    switch (place) {
    case Place::Item:
      place = Place::Items;
      // Unlike an error from `onItem`, a missing key stops the parse at once. The check comes
      // first, so the caller never receives an item that lacks a required key.
      if ((seen & kRequiredItemKeys) != kRequiredItemKeys) return fail(QStringLiteral("items"));
      // An item's own error waits for the end: the schema version, written last, speaks first.
      if (!itemFailure) itemFailure = onItem(std::move(item));
      return true;
    case Place::Category:
      place = Place::Categories;
      if ((seen & kRequiredCategoryKeys) != kRequiredCategoryKeys)
        return fail(QStringLiteral("categories"));
      facts.categories.push_back(category);
      return true;
    case Place::Top:
      place = Place::Outside;
      return true;
    default:
      return false;
    }
  }
  bool StartArray() {
    if (skipping > 0) {
      ++skipping;
      return true;
    }
    // The bit is set when the array opens, so an empty `items` array still counts as present.
    if (place == Place::Top && key == "items") {
      place = Place::Items;
      topSeen |= kItems;
      return true;
    }
    if (place == Place::Top && key == "categories") {
      place = Place::Categories;
      return true;
    }
    // Refuses an array as the root of the manifest or directly inside `items` or `categories`,
    // where only objects may stand.
    if (place == Place::Outside || place == Place::Items || place == Place::Categories)
      return fail(QStringLiteral("manifest.json"));
    if ((place == Place::Top && isKnownTopKey()) ||
        ((place == Place::Item || place == Place::Category) && isKnownMemberKey()))
      return wrongType();
    skipping = 1;
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    if (skipping > 0) {
      --skipping;
      return true;
    }
    // Only the `items` and `categories` arrays are entered without skipping, and both sit in the
    // top object, so the way back is the same.
    place = Place::Top;
    return true;
  }

  // Must name the same keys as `topValue`, plus the arrays. A key left out would have an object or
  // array silently skipped instead of refused.
  bool isKnownTopKey() const {
    static const QByteArrayList known = {"schemaVersion", "archiveKind", "exportedAt",
                                         "appVersion",    "buildNumber", "itemCount",
                                         "categoryCount", "items",       "categories"};
    return known.contains(key);
  }
  // Asked only while an item or a category is open. The lists must keep step with `itemValue` and
  // `categoryValue`, for the same reason as the top-level one.
  bool isKnownMemberKey() const {
    // Every key an item or a category reads holds a scalar.
    static const QByteArrayList itemKeys = {"sourceID",
                                            "contentTypeRaw",
                                            "plainText",
                                            "detectedLinkURLString",
                                            "filePath",
                                            "appBundleId",
                                            "appName",
                                            "timestamp",
                                            "isFavorite",
                                            "isPinned",
                                            "pinnedAt",
                                            "customCategoryIDsRaw",
                                            "isFormatted",
                                            "contentHash",
                                            "searchableFileText",
                                            "searchableFileKind",
                                            "fileTextExtractionStatusRaw",
                                            "fileTextExtractedAt",
                                            "ocrText",
                                            "ocrStatusRaw",
                                            "ocrSourceTypeRaw",
                                            "ocrExtractedAt",
                                            "contentPayloadPath",
                                            "richTextPayloadPath",
                                            "bookmarkPayloadPath"};
    static const QByteArrayList categoryKeys = {"id", "name", "sortIndex", "createdAt",
                                                "updatedAt"};
    return (place == Place::Item ? itemKeys : categoryKeys).contains(key);
  }
};

} // namespace

// Returns the facts only if the whole manifest was read and `onItem` reported no error. Items may
// already have been handed over when this fails, so the caller must not take them as final before
// the result is in.
std::expected<ClipboardBackupManifestFacts, ClipboardBackupOperationError>
ClipboardBackupManifestReader::read(const Pull& pull, qint64 maxStringBytes, const OnItem& onItem) {
  PullStream stream(pull);
  Handler handler(onItem, maxStringBytes);
  rapidjson::Reader reader;
  // The iterative parser keeps its nesting on its own stack instead of recursing, so deeply nested
  // ignored values do not use up the call stack. The second flag makes invalid UTF-8 a parse
  // error.
  const rapidjson::ParseResult parsed =
      reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream,
                                                                                           handler);
  // Applies only if the version was read before parsing stopped; an unread one falls through to
  // the checks below. Versions 1 and 2 are accepted.
  const bool unsupported = (handler.topSeen & kSchemaVersion) && handler.facts.schemaVersion != 1 &&
                           handler.facts.schemaVersion != 2;
  if (unsupported) // the version speaks first: a newer layout may fail to read otherwise
    return std::unexpected(
        ClipboardBackupOperationError::unsupportedArchiveVersion(handler.facts.schemaVersion));
  // Comes before the parser's result, because a failed pull ends the text early and would
  // otherwise be reported as malformed JSON.
  if (stream.error())
    return std::unexpected(
        ClipboardBackupOperationError::invalidArchive(AppLocalization::currentFormattedString(
            QStringLiteral("备份清单无法读取：%@"), {stream.error()->description})));
  // A handler that returns false also makes `parsed` an error, so its more exact message has to be
  // looked at first.
  if (handler.failure) return std::unexpected(*handler.failure);
  if (parsed.IsError()) {
    // The parser's own words are English whatever the interface language: the user reads
    // where the text stops being JSON, in the interface language.
    handler.fail(AppLocalization::currentFormattedString(
        QStringLiteral("格式有误（第 %lld 个字节）"),
        {QVariant::fromValue<qlonglong>(static_cast<qlonglong>(parsed.Offset()))}));
    return std::unexpected(*handler.failure);
  }
  // Catches well-formed JSON that lacks a required part, such as {}.
  if ((handler.topSeen & kRequiredTopKeys) != kRequiredTopKeys) {
    handler.fail(QStringLiteral("manifest.json"));
    return std::unexpected(*handler.failure);
  }
  if (handler.facts.archiveKind != QLatin1String("clipboard-history"))
    return std::unexpected(ClipboardBackupOperationError::invalidArchive(
        AppLocalization::currentString(QStringLiteral("这个备份文件不是剪贴板历史备份。"))));
  // Last of all, so an item's error is shown only for a manifest that is complete and of the right
  // kind.
  if (handler.itemFailure) return std::unexpected(*handler.itemFailure);
  return std::move(handler.facts);
}

} // namespace olvu
