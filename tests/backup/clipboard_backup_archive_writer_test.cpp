#include "backup/backup_archive_fixture.h"

#include "foundation/uuid_text.h"
#include "foundation/zip/zip_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>

namespace olvu {
namespace {

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the JSON objects whose members stand at `indent` spaces, in file order, one list
// per object (the pretty-printed manifest puts one member on a line).
QList<QStringList> keysAtIndent(const QByteArray& json, int indent) {
  static const QRegularExpression member(QStringLiteral(R"re(^( *)"([^"]+)":)re"));
  QList<QStringList> objects;
  bool open = false;
  for (const QByteArray& line : json.split('\n')) {
    const QString text = QString::fromUtf8(line);
    const auto m = member.match(text);
    if (m.hasMatch() && m.capturedLength(1) == indent) {
      if (!open) objects.append(QStringList());
      objects.last() << m.captured(2);
      open = true;
    } else if (text.startsWith(QString(indent - 2, QLatin1Char(' ')) + QLatin1Char('}'))) {
      open = false;
    }
  }
  return objects;
}

QStringList sorted(QStringList keys) {
  keys.sort();
  return keys;
}

// What the writer leaves: one top folder, the manifest and each item's payloads by its stem,
// rich text and bookmarks only where they hold bytes, image contents stored and the rest
// deflated; the manifest pretty-printed with sorted keys, absent values left out, dates as
// milliseconds.
TEST(ClipboardBackupArchiveWriter, OneFolderHoldsTheManifestAndThePayloadsByStem) {
  test::TempDir dir;
  auto text = test::backupRecord(1, "text", "a text");
  text.richTextData = QByteArray("{\\rtf1 rich}");
  text.timestamp = text.timestamp.addMSecs(7);
  auto image = test::backupRecord(2, "image", QString());
  image.content = QByteArray(4096, 'i');
  image.isPinned = true;
  image.pinnedAt = image.timestamp.addMSecs(5);
  auto file = test::backupRecord(3, "file", "/home/user/a.pdf");
  file.filePath = QStringLiteral("/home/user/a.pdf");
  file.fileBookmarkData = QByteArray("file:///home/user/a.pdf");
  file.richTextData = QByteArray(); // empty: no file
  const QString archive =
      test::writeBackup(dir, "layout", {text, image, file}, {test::backupCategory(1, "Work")});
  ASSERT_TRUE(archive.endsWith("layout.olvu"));

  auto zip = ZipReader::open(archive);
  ASSERT_TRUE(zip);
  QStringList names;
  for (const ZipEntry& entry : (*zip)->entries())
    names << entry.name;
  ASSERT_FALSE(names.isEmpty());
  const QString top = names.first();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^clipboard-backup-export-[0-9A-F-]{36}/$"))
                  .match(top)
                  .hasMatch())
      << top.toStdString();
  struct Payload {
    const ClipboardBackupRecord* record;
    const char* suffix;
    int method; // ZIP_CM_STORE 0, ZIP_CM_DEFLATE 8
  };
  const QList<Payload> payloads = {{&text, "-content.bin", 8},
                                   {&text, "-rich.bin", 8},
                                   {&image, "-content.bin", 0},
                                   {&file, "-content.bin", 8},
                                   {&file, "-bookmark.bin", 8}};
  QStringList expected = {top, top + "payloads/"};
  for (const Payload& p : payloads) {
    const QString name = top + "payloads/" + p.record->sourceID + p.suffix;
    expected << name;
    const auto index = (*zip)->indexOf(name);
    ASSERT_TRUE(index) << name.toStdString();
    EXPECT_EQ((*zip)->entries()[size_t(*index)].method, p.method) << name.toStdString();
  }
  expected << top + "manifest.json";
  EXPECT_EQ(names, expected) << "no empty rich text, no folder of the zip tool";

  const auto manifestIndex = (*zip)->indexOf(top + "manifest.json");
  ASSERT_TRUE(manifestIndex);
  const auto manifest = (*zip)->readEntry(*manifestIndex, {});
  ASSERT_TRUE(manifest);
  EXPECT_FALSE(manifest->contains("null")) << "absent values are left out";
  const QList<QStringList> topKeys = keysAtIndent(*manifest, 2);
  ASSERT_EQ(topKeys.size(), 1);
  EXPECT_EQ(topKeys[0], QStringList({"appVersion", "archiveKind", "categories", "categoryCount",
                                     "exportedAt", "itemCount", "items", "schemaVersion"}));
  const QList<QStringList> nested = keysAtIndent(*manifest, 6); // categories, then items
  ASSERT_EQ(nested.size(), 4);
  for (const QStringList& keys : nested)
    EXPECT_EQ(keys, sorted(keys));
  EXPECT_TRUE(nested[1].contains("richTextPayloadPath"));
  EXPECT_FALSE(nested[3].contains("richTextPayloadPath"));
  EXPECT_TRUE(nested[3].contains("bookmarkPayloadPath"));

  const QJsonObject root = QJsonDocument::fromJson(*manifest).object();
  EXPECT_EQ(root["schemaVersion"].toInt(), 2);
  EXPECT_EQ(root["itemCount"].toInt(), 3);
  EXPECT_EQ(root["categoryCount"].toInt(), 1);
  const QJsonArray items = root["items"].toArray();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]["contentPayloadPath"].toString(),
            "payloads/" + text.sourceID + "-content.bin");
  EXPECT_EQ(qint64(items[0]["timestamp"].toDouble()), text.timestamp.toMSecsSinceEpoch());
  EXPECT_EQ(qint64(items[1]["pinnedAt"].toDouble()), image.pinnedAt.toMSecsSinceEpoch());
  EXPECT_EQ(root["categories"][0]["id"].toString(), uuidText(test::backupCategory(1, "").id));
}

// A failing source whose second payload cannot be read (a disk error halfway).
class FailingSource final : public ClipboardBackupItemSource {
public:
  FailingSource()
      : inner_({test::backupRecord(1, "text", "one"), test::backupRecord(2, "text", "two")}) {}
  const std::vector<ClipboardBackupItemOutline>& outlines() const override {
    return inner_.outlines();
  }
  std::expected<ClipboardBackupRecord, Error> record(size_t index) override {
    return inner_.record(index);
  }
  std::expected<QByteArray, Error> payload(size_t index, ClipboardBackupPayload kind) override {
    if (index == 1) return std::unexpected(Error::posix(EIO, "read"));
    return inner_.payload(index, kind);
  }

private:
  ClipboardBackupRecordListSource inner_;
};

// An archive already at the destination is replaced only by a complete new one, and only when
// the user chose that very name: a name the extension rule made never overwrites a file.
TEST(ClipboardBackupArchiveWriter, AFileIsReplacedOnlyByACompleteArchiveOfTheChosenName) {
  struct Case {
    const char* label;
    const char* chosen;
    const char* existing; // what lies there before
    bool sourceFails;
    bool succeeds;
  };
  const QList<Case> cases = {
      {"chosen name: replaced", "history.olvu", "history.olvu", false, true},
      {"derived name: never overwritten", "history.zip", "history.zip.olvu", false, false},
      {"a failed write leaves the old archive", "history.olvu", "history.olvu", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    const QString existing = dir.write(c.existing, "the previous archive");
    ClipboardBackupRecordListSource good({test::backupRecord(1, "text", "one")});
    FailingSource failing;
    ClipboardBackupItemSource& source =
        c.sourceFails ? static_cast<ClipboardBackupItemSource&>(failing) : good;
    const auto written =
        writeClipboardBackupArchive(dir.file(c.chosen), source, {}, {test::baseTime()});
    EXPECT_EQ(written.has_value(), c.succeeds);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QString::fromUtf8(c.existing)}))
        << "no partial or staging file";
    if (c.succeeds) {
      EXPECT_EQ(written->destinationPath, existing);
      EXPECT_TRUE(ZipReader::open(existing)) << "a whole archive took its place";
    } else {
      EXPECT_EQ(written.error().kind, ClipboardBackupOperationError::Kind::ProcessFailed);
      EXPECT_FALSE(written.error().localizedDescription().isEmpty());
      EXPECT_EQ(readFile(existing), "the previous archive");
    }
  }
}

} // namespace
} // namespace olvu
