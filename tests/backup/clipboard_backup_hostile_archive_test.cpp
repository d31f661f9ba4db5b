#include "backup/backup_archive_fixture.h"

#include "foundation/app_localization.h"
#include "foundation/uuid_text.h"

#include <QFile>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace olvu {
namespace {

using Kind = ClipboardBackupOperationError::Kind;

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}
void putLe(QByteArray& bytes, qsizetype at, quint32 value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}
// The offsets of the local and the central header of the entry called `name`.
std::pair<qsizetype, qsizetype> headersOf(const QByteArray& zip, const QByteArray& name) {
  qsizetype local = -1, central = -1;
  for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
    const int length = quint8(zip[at + 26]) | quint8(zip[at + 27]) << 8;
    if (zip.mid(at + 30, length) == name) local = at;
  }
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
    const int length = quint8(zip[at + 28]) | quint8(zip[at + 29]) << 8;
    if (zip.mid(at + 46, length) == name) central = at;
  }
  return {local, central};
}

const QString kTop = QStringLiteral("top/");

// A hand-made manifest of one text item whose content lies at `contentPath`.
QByteArray manifest(const QString& contentPath, int schema = 2,
                    const QString& kind = QStringLiteral("clipboard-history"),
                    const QString& richPath = {}) {
  QString rich = richPath.isNull()
                     ? QString()
                     : QStringLiteral(R"("richTextPayloadPath": "%1",)").arg(richPath);
  return QStringLiteral(R"({"schemaVersion": %1, "archiveKind": "%2", "exportedAt": 1.5e12,
    "itemCount": 1, "items": [{"sourceID": "S1", "contentTypeRaw": "text", "plainText": "hostile",
    "timestamp": 1700000000000, "isFavorite": false, "isFormatted": false, "contentHash": "",
    "fileTextExtractionStatusRaw": "notNeeded", "ocrStatusRaw": "notNeeded", %3
    "contentPayloadPath": "%4"}]})")
      .arg(schema)
      .arg(kind, rich, contentPath)
      .toUtf8();
}

struct HostileCase {
  const char* label;
  std::function<QString(const test::TempDir&)> archive;
  Kind kind;
  QString textHas;
  ClipboardBackupArchiveLimits limits = {};
};

QString patched(const test::TempDir& dir, const QString& path,
                const std::function<void(QByteArray&)>& patch) {
  QByteArray bytes = readFile(path);
  patch(bytes);
  const QString out = dir.file("patched.olvu");
  writeFile(out, bytes);
  return out;
}

TEST(ClipboardBackupHostileArchive, EachIsRefusedAndTheStoreStaysAsItWas) {
  auto plain = [](const test::TempDir& dir, QList<QPair<QString, QByteArray>> entries) {
    return test::writeZip(dir, "hand.olvu", entries);
  };
  auto good = [&](const test::TempDir& dir) {
    return plain(dir, {{kTop + "manifest.json", manifest("payloads/a.bin")},
                       {kTop + "payloads/a.bin", "hostile"},
                       {kTop + "payloads/b.bin", "second"}});
  };
  ClipboardBackupArchiveLimits fewEntries;
  fewEntries.maxEntries = 2;
  ClipboardBackupArchiveLimits smallEntries;
  smallEntries.maxEntryBytes = 4000;
  ClipboardBackupArchiveLimits smallManifest;
  smallManifest.maxManifestBytes = 100;
  ClipboardBackupArchiveLimits steepRatio;
  steepRatio.ratioFloorBytes = 1024;
  steepRatio.maxRatio = 10;
  ClipboardBackupArchiveLimits tightBudget;
  tightBudget.readBudgetBytes = 5000;
  ClipboardBackupArchiveLimits shortStrings;
  shortStrings.maxStringBytes = 5;

  const QList<HostileCase> cases = {
      {"absolute name",
       [&](auto& d) {
         return plain(d, {{"/etc/evil", "x"}});
       },
       Kind::InvalidArchive, "/etc/evil"},
      {"climbing name",
       [&](auto& d) {
         return plain(d, {{"top/../../evil", "x"}});
       },
       Kind::InvalidArchive, "top/../../evil"},
      {"payload path leaving the manifest's folder",
       [&](auto& d) {
         return plain(d,
                      {{kTop + "manifest.json", manifest("../outside.bin")}, {"outside.bin", "x"}});
       },
       Kind::InvalidArchive, "../outside.bin"},
      {"symlink entry",
       [&](auto& d) {
         return patched(d, good(d), [](QByteArray& z) {
           putLe(z, headersOf(z, "top/payloads/a.bin").second + 38, (S_IFLNK | 0777u) << 16, 4);
         });
       },
       Kind::InvalidArchive, "top/payloads/a.bin"},
      {"encrypted entry",
       [&](auto& d) {
         return patched(d, good(d), [](QByteArray& z) {
           const auto [local, central] = headersOf(z, "top/payloads/a.bin");
           z[local + 6] = char(z[local + 6] | 1);
           z[central + 8] = char(z[central + 8] | 1);
         });
       },
       Kind::InvalidArchive, "top/payloads/a.bin"},
      {"duplicate names",
       [&](auto& d) {
         return patched(d, good(d),
                        [](QByteArray& z) { z.replace("payloads/b.bin", "payloads/a.bin"); });
       },
       Kind::InvalidArchive, "top/payloads/a.bin"}, // named, though libzip does not name it
      {"too many entries", good, Kind::InvalidArchive, "3", fewEntries},
      {"entry declared past the byte cap",
       [&](auto& d) {
         return plain(d, {{kTop + "manifest.json", manifest("payloads/a.bin")},
                          {kTop + "payloads/a.bin", QByteArray(5000, 'z')}});
       },
       Kind::InvalidArchive, "top/payloads/a.bin", smallEntries},
      {"manifest declared past its cap", good, Kind::InvalidArchive, "top/manifest.json",
       smallManifest},
      {"entry past the compression ratio",
       [&](auto& d) {
         return plain(d, {{kTop + "manifest.json", manifest("payloads/a.bin")},
                          {kTop + "payloads/a.bin", QByteArray(200'000, '\0')}});
       },
       Kind::InvalidArchive, "top/payloads/a.bin", steepRatio},
      {"size unlike the directory's",
       [&](auto& d) {
         return patched(d, good(d), [](QByteArray& z) {
           const auto [local, central] = headersOf(z, "top/payloads/a.bin");
           putLe(z, local + 22, 3, 4);
           putLe(z, central + 24, 3, 4);
         });
       },
       Kind::InvalidArchive, "top/payloads/a.bin"},
      {"CRC unlike the directory's",
       [&](auto& d) {
         return patched(d, good(d), [](QByteArray& z) {
           const auto [local, central] = headersOf(z, "top/payloads/a.bin");
           putLe(z, local + 14, 0xdeadbeef, 4);
           putLe(z, central + 16, 0xdeadbeef, 4);
         });
       },
       Kind::InvalidArchive, "top/payloads/a.bin"},
      {"reads past the free space, one payload named many times",
       [&](auto& d) {
         QByteArray items;
         for (int i = 0; i < 10; ++i)
           items += QStringLiteral(R"(%1{"sourceID": "S%2", "contentTypeRaw": "image",
             "plainText": "", "timestamp": 1, "isFavorite": false, "isFormatted": false,
             "contentHash": "h%2", "fileTextExtractionStatusRaw": "notNeeded",
             "ocrStatusRaw": "notNeeded", "contentPayloadPath": "payloads/a.bin"})")
                        .arg(i ? "," : "")
                        .arg(i)
                        .toUtf8();
         return plain(d, {{kTop + "manifest.json",
                           R"({"schemaVersion": 2, "archiveKind": "clipboard-history",
                              "exportedAt": 1, "itemCount": 10, "items": [)" +
                               items + "]}"},
                          {kTop + "payloads/a.bin", QByteArray(300, 'p')}});
       },
       Kind::InvalidArchive, "payloads/a.bin", tightBudget},
      {"manifest string past the cap", good, Kind::InvalidArchive, "", shortStrings},
      {"no manifest",
       [&](auto& d) {
         return plain(d, {{".hidden/manifest.json", manifest("a")}});
       },
       Kind::InvalidArchive, "manifest.json"},
      {"another archive kind",
       [&](auto& d) {
         return plain(d, {{"manifest.json", manifest("a.bin", 2, "photos")}, {"a.bin", "x"}});
       },
       Kind::InvalidArchive, AppLocalization::currentString("这个备份文件不是剪贴板历史备份。")},
      {"newer schema speaks before the kind",
       [&](auto& d) {
         return plain(d, {{"manifest.json", manifest("a.bin", 3, "photos")}});
       },
       Kind::UnsupportedArchiveVersion, "3"},
      {"missing content",
       [&](auto& d) {
         return plain(d, {{"manifest.json", manifest("payloads/none.bin")}});
       },
       Kind::InvalidArchive, AppLocalization::currentString("备份包缺少内容数据：") + "S1"},
      {"missing rich text",
       [&](auto& d) {
         return plain(d, {{"manifest.json",
                           manifest("a.bin", 2, "clipboard-history", "payloads/gone-rich.bin")},
                          {"a.bin", "x"}});
       },
       Kind::InvalidArchive,
       AppLocalization::currentString("备份包缺少附加数据：") + "gone-rich.bin"},
      {"malformed manifest",
       [&](auto& d) {
         return plain(d, {{"manifest.json", "{\"schemaVersion\": 2, \"items\": [{"}});
       },
       Kind::InvalidArchive, ""},
      // Olvu's own words, naming the file, never libzip's "Not a zip archive".
      {"not a zip",
       [&](auto& d) { return d.write("foreign.olvu", "just some text, not an archive"); },
       Kind::InvalidArchive, "foreign.olvu"},
      {"cut short",
       [&](auto& d) {
         const QByteArray whole = readFile(good(d));
         return d.write("cut.olvu", whole.left(whole.size() - 30));
       },
       Kind::InvalidArchive, "cut.olvu"},
  };

  test::ClipboardStoreFixture store;
  ClipboardItemValues seed;
  seed.plainText = QStringLiteral("already here");
  store.add(seed);
  const QByteArray before = test::storeBytes(store);
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    const QString archive = c.archive(dir);
    auto imported = test::importBackup(store, archive, c.limits);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().kind, c.kind);
    const QString text = imported.error().localizedDescription();
    EXPECT_TRUE(text.contains(c.textHas)) << text.toStdString();
    EXPECT_FALSE(text.isEmpty());
    for (const char* libzip : {"Not a zip archive", "File already exists"})
      EXPECT_FALSE(text.contains(libzip)) << text.toStdString();
  }
  EXPECT_EQ(test::storeBytes(store), before) << "the store file is unchanged byte for byte";
}

// A long history's manifest (every item's texts) outgrows the cap of a single payload: the
// archive Olvu wrote of it is still imported.
TEST(ClipboardBackupHostileArchive, AManifestLargerThanAnyPayloadIsAccepted) {
  ClipboardBackupArchiveLimits smallEntries;
  smallEntries.maxEntryBytes = 4000;
  QByteArray long_ = manifest("payloads/a.bin");
  const QByteArray text = "\"plainText\": \"" + QByteArray(6000, 'w') + "\"";
  long_.replace("\"plainText\": \"hostile\"", text);
  ASSERT_GT(long_.size(), smallEntries.maxEntryBytes);
  test::TempDir dir;
  const QString archive = test::writeZip(
      dir, "long.olvu", {{kTop + "manifest.json", long_}, {kTop + "payloads/a.bin", "x"}});
  test::ClipboardStoreFixture store;
  auto imported = test::importBackup(store, archive, smallEntries);
  ASSERT_TRUE(imported) << imported.error().localizedDescription().toStdString();
  EXPECT_EQ(imported->summary.importedCount, 1);
}

// Cut and damaged archives, a fixed sequence: whatever they do, nothing crashes or leaks
// (under the sanitizers), and what imports imports whole.
TEST(ClipboardBackupHostileArchive, CutAndFlippedArchivesNeverCrash) {
  test::TempDir dir;
  std::vector<ClipboardBackupRecord> records;
  for (int n = 0; n < 6; ++n) {
    auto r = test::backupRecord(n, n % 2 ? "image" : "text", QStringLiteral("fuzz %1").arg(n));
    r.richTextData = QByteArray("{\\rtf1 ") + QByteArray::number(n) + "}";
    r.customCategoryIDsRaw = uuidText(test::itemId(5001));
    records.push_back(r);
  }
  const QByteArray whole = readFile(test::writeBackup(
      dir, "fuzz.zip", records, {test::backupCategory(1, "Fuzz"), test::backupCategory(2, "")}));
  ASSERT_FALSE(whole.isEmpty());

  test::ClipboardStoreFixture store;
  std::mt19937 random(20261214);
  int opened = 0;
  for (int run = 0; run < 2000; ++run) {
    QByteArray bytes = whole;
    if (run < 50) {
      bytes.truncate(whole.size() * run / 50);
    } else {
      const int flips = 1 + int(random() % 4);
      for (int f = 0; f < flips; ++f)
        bytes[qsizetype(random() % quint32(bytes.size()))] = char(random() & 0xff);
    }
    const QString path = dir.file(QStringLiteral("run.olvu"));
    writeFile(path, bytes);
    const qint64 countBefore = static_cast<qint64>(store.all().size());
    auto imported = test::importBackup(store, path);
    if (!imported) {
      EXPECT_NE(imported.error().kind, ClipboardBackupOperationError::Kind::UserCancelled);
      EXPECT_EQ(static_cast<qint64>(store.all().size()), countBefore) << "all or nothing";
      continue;
    }
    ++opened;
    EXPECT_EQ(imported->summary.importedCount + imported->summary.skippedCount,
              imported->summary.totalCount);
  }
  EXPECT_GT(opened, 0) << "some damage lands where nothing reads it";
}

} // namespace
} // namespace olvu
