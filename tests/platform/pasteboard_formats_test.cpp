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
  const QStringList paths{"/tmp/a b.txt", "/home/u/ü.png"};
  EXPECT_EQ(filePathsFromUriList(uriListFromFilePaths(paths)), paths);
  EXPECT_EQ(filePathsFromGnomeCopiedFiles(gnomeCopiedFilesFromFilePaths(paths)), paths);
}

TEST(PasteboardFormats, TextDecoding) {
  EXPECT_EQ(PasteboardFormats::decodeText("STRING", "caf\xe9"), QString("café"));
  EXPECT_EQ(PasteboardFormats::decodeText("UTF8_STRING", QByteArray("caf\xc3\xa9\0", 6)),
            QString("café"));
}

TEST(PasteboardFormats, PreferredImageTypes) {
  EXPECT_EQ(preferredImageTypes({"text/html", "image/bmp", "image/webp", "image/png", "TARGETS"}),
            QStringList({"image/png", "image/webp", "image/bmp"}));
  EXPECT_EQ(preferredImageTypes({"image/heic", "image/jpeg", "image/tiff", "image/gif"}),
            QStringList({"image/tiff", "image/jpeg", "image/gif", "image/heic"}));
  EXPECT_TRUE(preferredImageTypes({"UTF8_STRING"}).isEmpty());
}

} // namespace
} // namespace olvu
