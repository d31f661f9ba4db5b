#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/commands/share_payload.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteCardFramesTest, JitterKeepsTheStoredFrame) {
  QuickPasteCardFrames frames;
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  const QRectF base(10, 10, 100, 80);
  frames.update(a, base);
  frames.update(a, base.translated(0.3, 0));
  EXPECT_EQ(frames.anchor(a, std::nullopt), base);
  frames.update(a, base.translated(0.6, 0));
  EXPECT_EQ(frames.anchor(a, std::nullopt), base.translated(0.6, 0));
  frames.update(b, QRectF(0, 0, 0, 10));
  EXPECT_EQ(frames.anchor(b, QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
  frames.prune({b});
  EXPECT_EQ(frames.anchor(a, std::nullopt), std::nullopt);
}

// A card's frame is kept within the panel's window and placed on the screen by the panel's
// frame when asked: a window the window manager placed or moved after the cards reported theirs
// (Qt may learn its place late) still gets the card where it is now, in Olvu's y-up space.
TEST(QuickPasteCardFramesTest, ACardIsPlacedByThePanelWhereItIsNow) {
  QuickPasteCardFrames frames;
  const QUuid card = QUuid::createUuid();
  frames.update(card, QRectF(12, 55, 200, 146)); // from the window's top left, y down
  const QRectF screen(0, 0, 1920, 1080);
  const struct {
    const char* name;
    QRectF panel; // Olvu's space: y up from the screen's bottom
    QRectF expected;
  } rows[] = {
      {"panel at the bottom", QRectF(70, 10, 1781, 212), QRectF(82, 21, 200, 146)},
      {"panel moved up since", QRectF(70, 400, 1781, 212), QRectF(82, 411, 200, 146)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(frames.onScreen(card, row.panel, screen), row.expected);
  }
  EXPECT_EQ(frames.onScreen(QUuid::createUuid(), rows[0].panel, screen), std::nullopt);
}

TEST(SharePayloadTest, PayloadByKind) {
  test::TempDir dir;
  const QString file = dir.write("a.txt", "x");
  const QString png = dir.write("copy.png", "png");
  const auto item = [](ClipboardContentType type, QString text) {
    ClipboardItem i;
    i.setContentType(type);
    i.plainText = std::move(text);
    return i;
  };
  ClipboardItem link = item(ClipboardContentType::Link, "see https://x.io");
  link.detectedLinkURLString = QStringLiteral("https://x.io");
  ClipboardItem fileItem = item(ClipboardContentType::File, "a.txt");
  fileItem.filePath = file;
  ClipboardItem goneFile = item(ClipboardContentType::File, "g.txt");
  goneFile.filePath = dir.file("gone.txt");
  using K = SharePayload::Kind;
  const struct {
    const char* name;
    ClipboardItem item;
    std::optional<QString> imageFile;
    SharePayload expected;
  } rows[] = {
      {"text", item(ClipboardContentType::Text, "  hello \n"), {}, {K::Text, "hello", {}, {}}},
      {"www text is a link",
       item(ClipboardContentType::Code, "www.x.io"),
       {},
       {K::Link, {}, QUrl("https://www.x.io"), {}}},
      {"file: text stays text",
       item(ClipboardContentType::Text, "file:///etc/passwd"),
       {},
       {K::Text, "file:///etc/passwd", {}, {}}},
      {"link", link, {}, {K::Link, {}, QUrl("https://x.io"), {}}},
      {"file", fileItem, {}, {K::File, {}, {}, file}},
      {"gone file", goneFile, {}, {}},
      {"image as its png copy", item(ClipboardContentType::Image, ""), png, {K::File, {}, {}, png}},
      {"image without a copy yet", item(ClipboardContentType::Image, ""), {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SharePayload::forItem(row.item, row.imageFile), row.expected);
  }
  EXPECT_EQ(rows[4].expected.mailArguments(), (QStringList{"--utf8", "--attach", file}));
  EXPECT_EQ(rows[0].expected.applicationArgument(), std::nullopt);
}

} // namespace
} // namespace olvu
