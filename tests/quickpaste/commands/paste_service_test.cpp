/*
 * Checks the service that puts a clipboard item on the pasteboard and then types the paste keys
 * into a target window. Copying picks the formats to offer from the item's kind, its bytes and its
 * file path; a file that is gone is rebuilt from its bytes in a private folder and lives there as
 * long as the pasteboard offers it. Pasting copies first, then brings the target forward and types
 * once that window is in front. Fakes stand in for pasteboard, workspace and keys, and a manual
 * clock runs the delays, while PNG conversions are waited for in real time.
 */
#include "quickpaste/commands/paste_file_folder.h"
#include "quickpaste/commands/paste_service.h"

#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_key_synthesizer.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"
#include "platform/key_modifier_mapping.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// The hash is the same for each item, so a file that has to avoid a taken name becomes h1-
// followed by the name.
ClipboardItem makeItem(ClipboardContentType type, QString text, QByteArray content = {}) {
  ClipboardItem item;
  item.setContentType(type);
  item.plainText = std::move(text);
  item.content = std::move(content);
  item.contentHash = QStringLiteral("h1");
  return item;
}

RunningApplication app(qint64 pid, quint32 window, QString bundle) {
  RunningApplication a;
  a.processId = pid;
  a.windowId = window;
  a.identity.bundleId = std::move(bundle);
  return a;
}

class PasteServiceTest : public ::testing::Test {
protected:
  PasteServiceTest() { makeService(); }
  // Apart from the constructor because a test may destroy the service, as quitting does, and then
  // needs a new one over the same fakes.
  void makeService() {
    service = std::make_unique<PasteService>(
        PasteService::Environment{&pasteboard, &workspace, &keys, &clock,
                                  QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
    // Collects the change counts the service reports for its own writes, so a test can compare
    // them with the pasteboard's.
    service->onDidWriteOwnPasteboardContent = [this](int count) { reported.append(count); };
  }

  test::TempDir dir;
  ManualClock clock;
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  FakeKeySynthesizer keys;
  std::unique_ptr<PasteService> service;
  QList<int> reported;
};

// An empty optional is an expectation too: that format must not be offered. Where failure is set,
// the other expectations are not looked at.
struct WriteRow {
  const char* name;
  ClipboardItem item;
  PasteFormat format;
  std::optional<QString> text;
  std::optional<QByteArray> rtf;
  std::optional<QByteArray> html;
  std::optional<QString> imageType;
  bool pendingPng;
  bool hasFile;
  std::optional<PasteWriteFailure> failure;
};

TEST_F(PasteServiceTest, WritesEachKindUnderItsTargets) {
  const QByteArray rtf = "{\\rtf1 hi}";
  const QByteArray html = "<b>hi</b>";
  const QByteArray png = test::solidPngBytes(4, 4);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    test::solidImage(4, 4).save(&buffer, "JPEG");
  }
  // One field holds both kinds of rich text, and the service tells RTF from HTML by the data
  // itself.
  auto rich = [&](QByteArray data, ClipboardContentType type = ClipboardContentType::Text) {
    ClipboardItem item = makeItem(type, QStringLiteral("hi"));
    item.richTextData = std::move(data);
    return item;
  };
  auto withPath = [](ClipboardItem item, QString path) {
    item.filePath = std::move(path);
    return item;
  };
  const QString existing = dir.write(QStringLiteral("a.txt"), "x");
  const QString hi = QStringLiteral("hi");
  // A path that exists wins over the image bytes, while an empty path counts as none. Bytes of an
  // unknown type are not offered as they are, but a PNG is still promised. In the last row the
  // content is just the path again, which is not taken as file data, so the copy fails; a file
  // item with real bytes is rebuilt instead, as a later test shows.
  const std::vector<WriteRow> rows{
      {"plain text",
       makeItem(ClipboardContentType::Text, QStringLiteral("你好 😀")),
       PasteFormat::PlainText,
       QStringLiteral("你好 😀"),
       {},
       {},
       {},
       false,
       false,
       {}},
      {"rtf dropped for plain",
       rich(rtf),
       PasteFormat::PlainText,
       hi,
       {},
       {},
       {},
       false,
       false,
       {}},
      {"rtf kept for rich", rich(rtf), PasteFormat::RichText, hi, rtf, {}, {}, false, false, {}},
      {"html rich text", rich(html), PasteFormat::RichText, hi, {}, html, {}, false, false, {}},
      {"link as text",
       makeItem(ClipboardContentType::Link, QStringLiteral("https://a.b")),
       PasteFormat::RichText,
       QStringLiteral("https://a.b"),
       {},
       {},
       {},
       false,
       false,
       {}},
      {"empty code fails",
       makeItem(ClipboardContentType::Code, {}),
       PasteFormat::PlainText,
       {},
       {},
       {},
       {},
       false,
       false,
       PasteWriteFailure::EmptyText},
      {"png image",
       makeItem(ClipboardContentType::Image, {}, png),
       PasteFormat::PlainText,
       {},
       {},
       {},
       QStringLiteral("image/png"),
       false,
       false,
       {}},
      {"jpeg image gains png",
       makeItem(ClipboardContentType::Image, {}, jpeg),
       PasteFormat::PlainText,
       {},
       {},
       {},
       QStringLiteral("image/jpeg"),
       true,
       false,
       {}},
      {"unreadable bytes only as a made png",
       makeItem(ClipboardContentType::Image, {}, "junk"),
       PasteFormat::PlainText,
       {},
       {},
       {},
       {},
       true,
       false,
       {}},
      {"image with empty path is bytes",
       withPath(makeItem(ClipboardContentType::Image, {}, png), {}),
       PasteFormat::PlainText,
       {},
       {},
       {},
       QStringLiteral("image/png"),
       false,
       false,
       {}},
      {"image with a file",
       withPath(makeItem(ClipboardContentType::Image, {}, png), existing),
       PasteFormat::PlainText,
       {},
       {},
       {},
       {},
       false,
       true,
       {}},
      {"file",
       withPath(makeItem(ClipboardContentType::File, QStringLiteral("a.txt")), existing),
       PasteFormat::PlainText,
       {},
       {},
       {},
       {},
       false,
       true,
       {}},
      {"captured file gone",
       withPath(makeItem(ClipboardContentType::File, QStringLiteral("g.txt"), "/gone/g.txt"),
                QStringLiteral("/gone/g.txt")),
       PasteFormat::PlainText,
       {},
       {},
       {},
       {},
       false,
       false,
       PasteWriteFailure::FileMissing},
  };
  for (const WriteRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A failed copy must leave the pasteboard alone, so the number of writes is compared and not
    // the last write, which belongs to an earlier row.
    const qsizetype writesBefore = pasteboard.writes().size();
    const auto result = service->copy(row.item, row.format);
    if (row.failure) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), *row.failure);
      EXPECT_EQ(pasteboard.writes().size(), writesBefore);
      continue;
    }
    ASSERT_TRUE(result.has_value());
    const PasteboardWriteItem w = pasteboard.writes().last();
    EXPECT_EQ(w.text, row.text);
    EXPECT_EQ(w.rtf, row.rtf);
    EXPECT_EQ(w.html, row.html);
    EXPECT_EQ(w.image ? std::optional(w.image->type) : std::nullopt, row.imageType);
    EXPECT_EQ(w.pendingPng != nullptr, row.pendingPng);
    EXPECT_EQ(!w.filePaths.isEmpty(), row.hasFile);
    // The reported count is the one the pasteboard holds after the write, so it has to be taken
    // after writing and not before.
    EXPECT_EQ(reported.last(), pasteboard.changeCount());
  }
}

// Leaves the bytes empty when Qt has no writer for the format; the loop below checks for that
// before it copies.
QByteArray encoded(const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  test::solidImage(5, 4).save(&buffer, format);
  return bytes;
}

// Image bytes go out under the type they are, sniffed from the bytes; the PNG comes from the
// conversion. Bytes of no known type are never offered as they are.
TEST_F(PasteServiceTest, ImageBytesAreOfferedUnderTheirSniffedType) {
  // The header-only row is named by its first bytes but has no picture behind them, so its
  // promised PNG never arrives. Its length is given because the data holds zero bytes, at which
  // the constructor would otherwise stop. Its literal is split after \x18 because the f that
  // follows would be read as one more hex digit.
  const struct {
    const char* name;
    QByteArray bytes;
    std::optional<QString> offeredAs;
    bool madePng; // a decodable PNG arrives for image/png
  } rows[] = {
      {"png", test::solidPngBytes(5, 4), QStringLiteral("image/png"), false},
      {"jpeg", encoded("JPEG"), QStringLiteral("image/jpeg"), true},
      // Qt writes no GIF: the smallest one by hand, one pixel.
      {"gif",
       QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c0000000001"
                           "0001000002024401003b"),
       QStringLiteral("image/gif"), true},
      {"webp", encoded("WEBP"), QStringLiteral("image/webp"), true},
      {"heic", RasterImageEncoding::heicData(test::solidImage(5, 4), 0.85).value_or(QByteArray()),
       QStringLiteral("image/heic"), true},
      {"heic header only",
       QByteArray("\0\0\0\x18"
                  "ftypheic\0\0\0\0mif1heic",
                  24),
       QStringLiteral("image/heic"), false},
      {"garbage", QByteArray("not an image at all"), std::nullopt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.bytes.isEmpty());
    ASSERT_TRUE(service->copy(makeItem(ClipboardContentType::Image, {}, row.bytes),
                              PasteFormat::PlainText));
    const PasteboardWriteItem w = pasteboard.writes().last();
    EXPECT_EQ(w.image ? std::optional(w.image->type) : std::nullopt, row.offeredAs);
    if (w.image) {
      EXPECT_EQ(w.image->bytes, row.bytes);
    }
    // PNG bytes already serve that type, so no conversion is started and there is nothing to wait
    // for.
    if (row.offeredAs == QStringLiteral("image/png")) {
      EXPECT_EQ(w.pendingPng, nullptr);
      continue;
    }
    ASSERT_NE(w.pendingPng, nullptr);
    // A PNG is promised for each other row, garbage included. Whether it can be made shows when
    // the wait ends, with an empty result where decoding failed.
    const auto png = w.pendingPng->wait(10s);
    EXPECT_EQ(png.has_value(), row.madePng);
    if (png) {
      const QSize made = QImage::fromData(*png, "PNG").size();
      EXPECT_EQ(made, QLatin1String(row.name) == "gif" ? QSize(1, 1) : QSize(5, 4));
    }
  }
}

TEST_F(PasteServiceTest, PendingPngIsMadeFromTheStoredBytes) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  test::solidImage(6, 3).save(&buffer, "JPEG");
  ASSERT_TRUE(
      service->copy(makeItem(ClipboardContentType::Image, {}, jpeg), PasteFormat::PlainText));
  // The copy returns with a promise and not a finished picture. The size shows that the PNG was
  // made from these bytes.
  const auto png = pasteboard.writes().last().pendingPng->wait(10s);
  ASSERT_TRUE(png);
  EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(6, 3));
}

TEST_F(PasteServiceTest, GoneFileIsRebuiltFromItsBytesInThePrivateFolder) {
  // The text becomes the file name: the outer spaces go, and the slash and the colon turn into
  // underscores, which gives a_b_c.txt.
  ClipboardItem item = makeItem(ClipboardContentType::File, QStringLiteral(" a/b:c.txt "), "bytes");
  item.filePath = dir.file(QStringLiteral("gone.txt"));
  const auto first = service->resolvedFilePath(item);
  ASSERT_TRUE(first);
  EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("a_b_c.txt"));
  EXPECT_EQ(QFileInfo(*first).absolutePath(),
            dir.file(QLatin1String(PasteFileFolder::kFolderName)));
  // Qt's permission bits: owner 0x7000, this user 0x0700, group 0x0070, others 0x0007.
  EXPECT_EQ(int(QFile::permissions(*first)), 0x6600);
  EXPECT_EQ(int(QFile::permissions(QFileInfo(*first).absolutePath())), 0x7700);
  // The name is taken: the copy goes under the content hash.
  const auto second = service->resolvedFilePath(item);
  ASSERT_TRUE(second);
  EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("h1-a_b_c.txt"));
  QFile file(*second);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "bytes");
}

// Something already at a paste file's name, or at the folder's, is never followed: a link's
// target keeps its bytes, and a linked folder is not written through.
TEST_F(PasteServiceTest, LinksAtThePasteNamesAreNeverFollowed) {
  test::TempDir elsewhere;
  const QString target = elsewhere.write(QStringLiteral("victim"), "keep");
  const QString folder = dir.file(QLatin1String(PasteFileFolder::kFolderName));
  ClipboardItem item = makeItem(ClipboardContentType::File, QStringLiteral("n.txt"), "bytes");
  item.filePath = dir.file(QStringLiteral("gone.txt"));
  // A taken name leads to the hashed one, and when that is taken as well the service gives up and
  // returns no path. A linked folder fails at once, whatever its names.
  const struct {
    const char* name;
    QStringList linksInFolder; // names inside the folder that link to the victim
    bool folderIsLink;
    bool pasted;
  } rows[] = {
      {"link at the name", {"n.txt"}, false, true},
      {"links at the name and the hashed name", {"n.txt", "h1-n.txt"}, false, false},
      {"folder is a link", {}, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The first call clears a real folder, the second a link at its place. Keep the linked folder
    // as the last row: removeRecursively on a link to a folder would delete the files behind it,
    // here the victim.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    if (row.folderIsLink) {
      ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    } else {
      ASSERT_TRUE(QDir().mkpath(folder));
      for (const QString& name : row.linksInFolder)
        ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(name)));
    }
    const auto path = service->resolvedFilePath(item);
    EXPECT_EQ(path.has_value(), row.pasted);
    if (path) {
      EXPECT_FALSE(QFileInfo(*path).isSymLink());
      QFile file(*path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), "bytes");
    }
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
    // The victim is still alone in its folder, so no new file was written through a link either.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"victim"});
  }
}

// Another user's file at the name is neither handed out nor written over: the copy goes
// under the hashed name. (Only a process that may give files away can set this up.)
TEST_F(PasteServiceTest, AnotherUsersFileAtTheNameIsLeftAlone) {
  const QString folder = PasteFileFolder::ensure(dir.path());
  ASSERT_FALSE(folder.isEmpty());
  const QString foreign = QDir(folder).filePath(QStringLiteral("n.txt"));
  {
    // The block closes the file, so its bytes are written out before it changes owner.
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("theirs");
  }
  if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a file to another user here";
  // Asked to write to this very path, the folder code refuses. The service below does not stop
  // there and takes the other name.
  EXPECT_FALSE(PasteFileFolder::writeFile(foreign, "bytes"));
  ClipboardItem item = makeItem(ClipboardContentType::File, QStringLiteral("n.txt"), "bytes");
  item.filePath = dir.file(QStringLiteral("gone.txt"));
  const auto path = service->resolvedFilePath(item);
  ASSERT_TRUE(path);
  EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("h1-n.txt"));
  QFile file(foreign);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "theirs");
}

// A file rebuilt for a paste lives while the pasteboard offers it.
TEST_F(PasteServiceTest, RebuiltFilesGoWhenThePasteboardStopsOfferingThem) {
  ClipboardItem gone = makeItem(ClipboardContentType::File, QStringLiteral("r.txt"), "bytes");
  gone.filePath = dir.file(QStringLiteral("gone.txt"));
  ClipboardItem text = makeItem(ClipboardContentType::Text, QStringLiteral("t"));
  // Each row copies the rebuilt file, does one more thing and says whether the file is still
  // there. Copying the same item again finds its file in place and takes the other of its two
  // names, so the earlier file can go.
  const struct {
    const char* name;
    std::function<void()> then;
    bool kept;
  } rows[] = {
      {"nothing else", [] {}, true},
      {"same item again (under the hashed name)",
       [&] {
         ASSERT_TRUE(service->copy(gone, PasteFormat::PlainText));
         EXPECT_TRUE(QFileInfo::exists(pasteboard.writes().last().filePaths.value(0)));
       },
       false},
      {"another paste", [&] { (void)service->copy(text, PasteFormat::PlainText); }, false},
      {"another application copies",
       [&] {
         // The fake keeps quiet about changes unless told otherwise. The notice reaches the
         // service through the event loop, which is why events are processed before the check.
         pasteboard.setReportsChanges(true);
         pasteboard.setContents(PasteboardContents{.string = QStringLiteral("x")});
         QCoreApplication::processEvents();
       },
       false},
      {"quit", [&] { service.reset(); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The row for quitting destroys the service, so a row placed after it would need a new one.
    if (!service) makeService();
    ASSERT_TRUE(service->copy(gone, PasteFormat::PlainText));
    const QString rebuilt = pasteboard.writes().last().filePaths.value(0);
    ASSERT_TRUE(QFileInfo::exists(rebuilt));
    row.then();
    EXPECT_EQ(QFileInfo::exists(rebuilt), row.kept);
    // Back to the quiet setting, so that the copies of later rows are not announced.
    pasteboard.setReportsChanges(false);
  }
  // A file of the item's own is never removed.
  makeService();
  const QString own = dir.write(QStringLiteral("own.txt"), "mine");
  ClipboardItem present = makeItem(ClipboardContentType::File, QStringLiteral("own.txt"));
  present.filePath = own;
  ASSERT_TRUE(service->copy(present, PasteFormat::PlainText));
  // Another paste, and then quitting on the next line: the two moments at which a rebuilt file
  // would be deleted.
  ASSERT_TRUE(service->copy(text, PasteFormat::PlainText));
  service.reset();
  EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(PasteServiceTest, FileNamesAreSafe) {
  // The limit is 200 bytes of UTF-8, cut between whole characters. Of the three-byte characters 66
  // fit, as 67 would need 201. After 100 letters there is room for 25 emoji of four bytes, exactly
  // 200. Control characters vanish, forbidden ones become underscores, and names that are blank or
  // mere dots get the fallback.
  const struct {
    QString text;
    QString name;
  } rows[] = {
      {QStringLiteral("  a/b:c  "), QStringLiteral("a_b_c")},
      {QStringLiteral("   "), QStringLiteral("olvu-file")},
      {QStringLiteral(".."), QStringLiteral("olvu-file")},
      {QStringLiteral("."), QStringLiteral("olvu-file")},
      {QStringLiteral("a\u0001\tb"), QStringLiteral("ab")},
      {QStringLiteral("?%*|\"<>\\"), QStringLiteral("________")},
      {QString(150, QChar(0x4E2D)), QString(66, QChar(0x4E2D))}, // 3 bytes each: 198 <= 200
      {QString(100, QLatin1Char('a')) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"),
       QString(100, QLatin1Char('a')) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.toStdString());
    EXPECT_EQ(PasteFileFolder::sanitizedFileName(row.text), row.name);
  }
}

TEST_F(PasteServiceTest, KeystrokeWaitsForTheTargetWindow) {
  const RunningApplication target = app(10, 100, QStringLiteral("org.example.Editor"));
  const RunningApplication other = app(20, 200, QStringLiteral("org.example.Other"));
  const RunningApplication olvu = app(30, 300, QStringLiteral("com.brinmoor.olvu"));
  const FakeKeySynthesizer::Stroke ctrlV{9, ShortcutModifierFlag::kCommand};
  const ClipboardItem text = makeItem(ClipboardContentType::Text, QStringLiteral("t"));
  ClipboardItem file = makeItem(ClipboardContentType::File, QStringLiteral("a.txt"));
  file.filePath = dir.write(QStringLiteral("a.txt"), "x");

  struct Row {
    const char* name;
    const ClipboardItem* item;
    std::optional<RunningApplication> target;
    QList<RunningApplication> activatable; // windows the workspace can bring forward
    // A lower bound: nothing may be typed up to one millisecond before it. The stroke itself is
    // looked for after 700 ms more.
    std::chrono::milliseconds notBefore;
    bool posted;
    QList<quint32> activations;
  };
  // A file waits 200 ms where text waits 120. Without a target, or with this application as the
  // target, no window is brought forward and the keys go out all the same. In the last row the
  // workspace cannot bring the target forward: it is tried twice, and nothing is typed into the
  // other window.
  const std::vector<Row> rows{
      {"text into the target", &text, target, {target}, 120ms, true, {100}},
      {"file waits longer", &file, target, {target}, 200ms, true, {100}},
      {"no target", &text, std::nullopt, {}, 120ms, true, {}},
      {"into Olvu itself", &text, olvu, {olvu}, 120ms, true, {}},
      {"target never comes back", &text, target, {}, 620ms, false, {100, 100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // New fakes for each row, so strokes and activations do not add up. The clock and the
    // pasteboard are shared.
    FakeWorkspace ws;
    FakeKeySynthesizer k;
    ws.setRunningApplications(row.activatable);
    // Something else is in front at first, so typing without waiting for the target would reach
    // the wrong window.
    ws.setFrontmostApplication(other);
    PasteService s(
        {&pasteboard, &ws, &k, &clock, QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
    ASSERT_TRUE(s.paste(*row.item, row.target, PasteFormat::PlainText));
    clock.advance(row.notBefore - 1ms);
    EXPECT_TRUE(k.strokes().isEmpty());
    clock.advance(1ms);
    // Long enough for the repeated looks at the front window to end, and for a second stroke to
    // show if there were one.
    clock.advance(700ms);
    EXPECT_EQ(k.strokes(), row.posted ? QList{ctrlV} : QList<FakeKeySynthesizer::Stroke>{});
    EXPECT_EQ(ws.activatedWindows(), row.activations);
  }
}

TEST_F(PasteServiceTest, AnotherWindowInFrontMeanwhileIsReplacedByTheTarget) {
  const RunningApplication target = app(10, 100, QStringLiteral("org.example.Editor"));
  const RunningApplication other = app(20, 200, QStringLiteral("org.example.Other"));
  struct Row {
    const char* name;
    std::chrono::milliseconds late; // how long a busy GUI thread held the keystroke's timer
  };
  // The second row lets the timer run after delay and grace have both passed. The keys must still
  // go out, so the grace cannot be counted from the moment of the paste.
  const std::vector<Row> rows{
      {"timer on time", 0ms},
      {"timer late past the whole grace",
       PasteService::kKeystrokeDelay + PasteService::kActivationGrace},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeWorkspace ws;
    FakeKeySynthesizer k;
    ws.setRunningApplications({target, other});
    PasteService s(
        {&pasteboard, &ws, &k, &clock, QStringLiteral("com.brinmoor.olvu"), dir.path(), nullptr});
    ASSERT_TRUE(s.paste(makeItem(ClipboardContentType::Text, QStringLiteral("t")), target,
                        PasteFormat::PlainText));
    // Comes after the paste has brought the target forward, as when the user changes windows
    // during the delay.
    ws.setFrontmostApplication(other);
    // Lets time pass while the timers are held up, so the keystroke's timer runs late on the next
    // advance.
    clock.stall(row.late);
    clock.advance(PasteService::kKeystrokeDelay);
    // When the delay ends the service finds the wrong window in front and activates the target
    // again instead of typing.
    EXPECT_EQ(ws.frontmostApplication()->windowId, 100u);
    // The next look finds the target in front and types, once.
    clock.advance(PasteService::kActivationPoll);
    EXPECT_EQ(k.strokes().size(), 1);
  }
}

TEST_F(PasteServiceTest, FailedCopyActivatesNothing) {
  const RunningApplication target = app(10, 100, QStringLiteral("org.example.Editor"));
  workspace.setRunningApplications({target});
  // Empty text fails in the copy, which comes before the activation, so the user's front window
  // stays where it is.
  EXPECT_FALSE(
      service->paste(makeItem(ClipboardContentType::Text, {}), target, PasteFormat::PlainText));
  // Well past the delays, so a timer started in spite of the failure would have run by now.
  clock.advance(1s);
  EXPECT_TRUE(workspace.activatedWindows().isEmpty());
  EXPECT_TRUE(keys.strokes().isEmpty());
  EXPECT_TRUE(reported.isEmpty());
}

} // namespace
} // namespace olvu
