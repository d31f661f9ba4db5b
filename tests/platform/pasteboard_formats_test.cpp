/*
 * Checks the conversions between clipboard bytes and what the application works with: file lists
 * in two formats, the choice of a text or image type among those offered, and the decoding of text
 * by its declared type. The functions are called directly with fixed bytes, so no clipboard or
 * display is involved.
 */
#include "platform/pasteboard.h"
#include "platform/pasteboard_formats.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(PasteboardFormats, FileListsKeepLocalFilesInOrder) {
  using namespace PasteboardFormats;
  struct Case {
    const char* label;
    QStringList paths;
    QByteArray bytes;
    bool gnome;
  };
  // The GNOME form needs its first line to be an action, copy or cut; without one the whole list
  // is refused, even though its lines are valid file links.
  const QList<Case> cases = {
      {"uri list with comment and CRLF",
       {"/tmp/a b.txt", "/home/u/ü.png"},
       "# from a file manager\r\nfile:///tmp/a%20b.txt\r\nfile:///home/u/%C3%BC.png\r\n",
       false},
      {"web links are not files", {"/x"}, "https://example.com/\nfile:///x\n", false},
      {"gnome copy", {"/a", "/b"}, "copy\nfile:///a\nfile:///b", true},
      {"gnome cut", {"/a"}, "cut\nfile:///a\n", true},
      {"gnome without action", {}, "file:///a\nfile:///b", true},
      {"empty", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.gnome ? filePathsFromGnomeCopiedFiles(c.bytes) : filePathsFromUriList(c.bytes),
              c.paths);
  }
  // The space and the ü must be percent-encoded on the way out and decoded on the way back, so
  // these paths would show a mismatch between writer and reader.
  const QStringList paths{"/tmp/a b.txt", "/home/u/ü.png"};
  EXPECT_EQ(filePathsFromUriList(uriListFromFilePaths(paths)), paths);
  EXPECT_EQ(filePathsFromGnomeCopiedFiles(gnomeCopiedFilesFromFilePaths(paths)), paths);
}

TEST(PasteboardFormats, TextTargetsByFaithfulness) {
  struct Case {
    QStringList offered;
    QString chosen;
  };
  // Rank decides, not the order of the offer: UTF8_STRING wins although it is listed last. The
  // chosen name keeps the owner's spelling, and "text/plainish" shows that a matching prefix is
  // not enough.
  const QList<Case> cases = {
      {{"STRING", "text/plain;charset=utf-8", "UTF8_STRING"}, "UTF8_STRING"},
      {{"STRING", "text/plain;charset=UTF-8"}, "text/plain;charset=UTF-8"},
      {{"text/plain", "text/plain;charset=utf-16"}, "text/plain;charset=utf-16"},
      {{"STRING", "text/plain"}, "text/plain"},
      {{"STRING", "TEXT", "COMPOUND_TEXT"}, "COMPOUND_TEXT"},
      {{"STRING", "TEXT"}, "TEXT"},
      {{"text/html", "image/png", "text/plainish"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasteboardFormats::preferredTextType(c.offered), c.chosen)
        << qPrintable(c.offered.join(' '));
  }
}

TEST(PasteboardFormats, TextDecodingFollowsTheCharset) {
  struct Case {
    const char* type;
    QByteArray bytes;
    QString text;
  };
  const QString cafe = QString::fromUtf8("café");
  // Bytes with embedded NULs are given an explicit length, since a plain literal would end at the
  // first one. UTF-16 without a byte order mark must be read in either order: "h\0" and "\0h" both
  // give h. A trailing NUL is dropped, and an unknown charset falls back to UTF-8.
  const QList<Case> cases = {
      {"STRING", "caf\xe9", cafe},
      {"UTF8_STRING", QByteArray("caf\xc3\xa9\0", 6), cafe},
      {"text/plain;charset=UTF-8", "caf\xc3\xa9", cafe},
      {"text/plain; charset=\"ISO-8859-2\"", "\xb1", QString::fromUtf8("ą")},
      {"text/plain;charset=utf-16", QByteArray("h\0i\0", 4), "hi"},
      {"text/plain;charset=utf-16", QByteArray("\0h\0i", 4), "hi"},
      {"text/plain;charset=utf-16", QByteArray("\xfe\xff\0h\0i\0\0", 8), "hi"},
      {"text/plain;charset=no-such-charset", "caf\xc3\xa9", cafe},
      {"COMPOUND_TEXT", "caf\x1b-A\xe9", cafe},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasteboardFormats::decodeText(c.type, c.bytes), c.text) << c.type;
  }
}

TEST(PasteboardFormats, PreferredImageTypes) {
  EXPECT_EQ(preferredImageTypes({"text/html", "image/bmp", "image/webp", "image/png", "TARGETS"}),
            QStringList({"image/png", "image/webp", "image/bmp"}));
  // HEIC is offered first but comes last, behind the three other formats, so the result is ordered
  // by preference and not by offer.
  EXPECT_EQ(preferredImageTypes({"image/heic", "image/jpeg", "image/tiff", "image/gif"}),
            QStringList({"image/tiff", "image/jpeg", "image/gif", "image/heic"}));
  EXPECT_TRUE(preferredImageTypes({"UTF8_STRING"}).isEmpty());
}

} // namespace
} // namespace olvu
