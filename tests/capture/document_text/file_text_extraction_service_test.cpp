/*
 * Checks how a file on disk becomes a kind label and a single line of text, for plain text, RTF,
 * PDF and Office documents. Tests write their files into a temporary directory and hand the path
 * to the service, which answers with no result when there is nothing to extract. Office documents
 * are built with libzip from just the parts a case needs. Several tests pin limits: bytes read,
 * pages, stored text, memory used and the inflated size of an archive.
 */
#include "capture/document_text/file_text_extraction_service.h"

#include "capture/memory_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <utility>
#include <vector>

namespace olvu {
namespace {

using Entries = std::vector<std::pair<QString, QByteArray>>;

// Writes a zip archive (deflated entries) holding the given parts.
QString writeZip(const test::TempDir& dir, const QString& name, const Entries& entries) {
  const QString path = dir.file(name);
  int error = 0;
  // ZIP_TRUNCATE starts from an empty archive even if the name is already there, so the file holds
  // just the given parts.
  zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  // libzip reads the buffers at zip_close, so they must live until then.
  std::vector<std::unique_ptr<QByteArray>> keep;
  for (const auto& [entryName, bytes] : entries) {
    // Each array sits behind its own pointer, so the addresses given to libzip stay valid while
    // the vector grows.
    keep.push_back(std::make_unique<QByteArray>(bytes));
    // The final 0 tells libzip not to free the buffer; it stays owned by `keep`.
    zip_source_t* source = zip_source_buffer(archive, keep.back()->constData(),
                                             static_cast<zip_uint64_t>(keep.back()->size()), 0);
    const zip_int64_t index =
        zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  // The parts are compressed and the file is written here, so the path is of no use to a caller
  // before this succeeds.
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

// The body goes in unescaped, so callers pass well-formed XML with its entities already written.
// The wrapper binds the `w` prefix that the paragraphs and runs in the body use.
QByteArray docxXml(const QByteArray& body) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
         "<w:body>" +
         body + "</w:body></w:document>";
}

// Each test gets its own directory and a service with the default limits; a test that needs
// smaller limits builds a second service.
class FileTextExtractionServiceTest : public ::testing::Test {
protected:
  test::TempDir dir;
  FileTextExtractionService service;

  // The name matters as much as the bytes, since its extension decides which reader the service
  // uses.
  std::optional<FileTextExtractionResult> extract(const QString& name, const QByteArray& bytes) {
    return service.extractText(dir.write(name, bytes));
  }
};

// None of these files exist: the label comes from the name alone. Case is ignored, a bare ".env"
// counts as an extension, and the old binary Word format has no label although docx has one.
TEST_F(FileTextExtractionServiceTest, KindLabelsByExtension) {
  const struct {
    const char* name;
    std::optional<QString> kind;
  } cases[] = {
      {"notes.TXT", "Text"},         {"readme.md", "Markdown"},     {"main.cpp", "Code"},
      {"page.HTML", "Code"},         {"config.json", "Config"},     {".env", "Config"},
      {"letter.rtf", "Rich Text"},   {"paper.pdf", "PDF"},          {"report.docx", "Word"},
      {"table.xlsx", "Spreadsheet"}, {"deck.pptx", "Presentation"}, {"archive.zip", std::nullopt},
      {"noextension", std::nullopt}, {"old.doc", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(service.kindLabel(c.name), c.kind) << c.name;
    // A file can be extracted exactly when it has a label, so the two answers must change
    // together.
    EXPECT_EQ(service.canExtractText(c.name), c.kind.has_value()) << c.name;
  }
  // Pins the size of the list: adding or removing a plain text extension means changing this
  // number too.
  EXPECT_EQ(FileTextExtractionService::plainTextExtensions().size(), 49);
}

// Runs of whitespace shrink to one space and the ends are trimmed, so "# Title\n\n- item\n" gives
// "# Title - item" and a file of blanks gives no result. The lone E9 byte is a Latin-1 letter but
// an unfinished sequence in UTF-8; the file is refused rather than read in a guessed encoding.
TEST_F(FileTextExtractionServiceTest, PlainTextFilesBecomeOneLine) {
  const struct {
    const char* name;
    QByteArray bytes;
    std::optional<FileTextExtractionResult> result;
  } cases[] = {
      {"a.txt", "one\r\ntwo\tthree", FileTextExtractionResult{"Text", "one two three"}},
      {"b.md", "# Title\n\n- item\n", FileTextExtractionResult{"Markdown", "# Title - item"}},
      {"c.py", "def f():\n    return 1\n", FileTextExtractionResult{"Code", "def f(): return 1"}},
      {"d.json", "{\n  \"key\": \"值\"\n}",
       FileTextExtractionResult{"Config", "{ \"key\": \"值\" }"}},
      {"blank.txt", "  \n\n \t \n", std::nullopt},
      {"empty.log", "", std::nullopt},
      {"latin1.txt", "caf\xE9", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extract(c.name, c.bytes), c.result) << c.name;
}

TEST_F(FileTextExtractionServiceTest, PlainTextIsReadUpToTheByteCap) {
  // One byte a letter, so the cap of 204,800 bytes (200 KB) is also the number of letters kept.
  const auto ascii = extract("big.txt", QByteArray(300000, 'a'));
  ASSERT_TRUE(ascii);
  EXPECT_EQ(ascii->text, QString(204800, u'a'));

  // 68,266 Chinese characters are 204,798 bytes; the cut lands inside the next character,
  // which is dropped instead of turning the file into garbage or UTF-16.
  const QByteArray chinese = QString(70000, QChar(0x4E2D)).toUtf8();
  // 210,000 bytes go in. A broken character at the cut is forgiven, unlike the one that ends
  // latin1.txt above, because here the cap made it.
  const auto cut = extract("chinese.txt", chinese);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->text, QString(68266, QChar(0x4E2D)));
}

TEST_F(FileTextExtractionServiceTest, Utf16NeedsAByteOrderMarkOrNulsInEverySecondByte) {
  // These encoders write no byte order mark by default, so the "bom" cases put one in front and
  // the "plain" cases must be recognised by their zero bytes.
  QStringEncoder little(QStringConverter::Utf16LE);
  QStringEncoder big(QStringConverter::Utf16BE);
  // The two Chinese characters, U+4E16 and U+754C, have no zero byte in UTF-16, so detection has
  // to accept some pairs without one.
  const QString text = QStringLiteral("Hello 世界\r\nline two");
  const QString line = QStringLiteral("Hello 世界 line two");
  QByteArray strayNul = text.toUtf8();
  // One zero byte after "Hello" must not turn UTF-8 into UTF-16. It also stays in the result,
  // since it is not whitespace to be collapsed.
  strayNul.insert(5, '\0');
  const struct {
    const char* name;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"le-bom.txt", QByteArray("\xFF\xFE", 2) + QByteArray(little.encode(text)), line},
      {"be-bom.txt", QByteArray("\xFE\xFF", 2) + QByteArray(big.encode(text)), line},
      {"le-plain.txt", QByteArray(little.encode(text)), line},
      {"be-plain.txt", QByteArray(big.encode(text)), line},
      {"utf8-bom.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), line},
      {"utf8-stray-nul.txt", strayNul, QStringLiteral("Hello") + QChar(0) + u" 世界 line two"},
      {"utf8-trailing-nul.txt", text.toUtf8() + QByteArray(1, '\0'), line + QChar(0)},
  };
  for (const auto& c : cases) {
    const auto result = extract(c.name, c.bytes);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->text, c.text) << c.name;
  }
}

TEST_F(FileTextExtractionServiceTest, LongDocumentTextIsCutWithAReplacementCharacter) {
  // 40,960 characters of three bytes are exactly 122,880, so the cut falls between two characters
  // and leaves no mark.
  EXPECT_EQ(FileTextExtractionService::normalize(QString(40961, QChar(0x4E2D)), 122880),
            QString(40960, QChar(0x4E2D)));
  // The leading letter shifts the cut: 1 + 40,959 × 3 = 122,878 bytes fit, and the two bytes left
  // hold part of a character, which becomes U+FFFD. That mark takes three bytes itself, so the
  // result is 122,881 bytes, one over the limit. The plain text reader drops such a character
  // instead.
  EXPECT_EQ(FileTextExtractionService::normalize(u"a" + QString(40961, QChar(0x4E2D)), 122880),
            u"a" + QString(40959, QChar(0x4E2D)) + QChar(0xFFFD));
}

TEST_F(FileTextExtractionServiceTest, RichTextIsReadAsItsVisibleText) {
  const QByteArray rtf = R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 SimSun;}})"
                         R"({\colortbl;\red255\green0\blue0;}{\*\generator Writer;})"
                         R"(\f0\fs24 Quarterly \b report\b0\par )"
                         R"(\'d6\'d0\'ce\'c4 and \u20013?\u25991? text\tab end\par)"
                         R"({\pict\pngblip 89504e47}})";
  const auto result = extract("letter.rtf", rtf);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, "Rich Text");
  EXPECT_EQ(result->text, "Quarterly report 中文 and 中文 text end");
}

// A failed parse falls back to the plain text reader, but the label still follows the extension.
TEST_F(FileTextExtractionServiceTest, RichTextThatDoesNotParseIsReadAsPlainText) {
  const auto result = extract("notes.rtf", "plain words, not rtf");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, "Rich Text");
  EXPECT_EQ(result->text, "plain words, not rtf");
}

TEST_F(FileTextExtractionServiceTest, PdfTextLayerOfTheFirstTwentyPages) {
  const QString path = dir.file("paper.pdf");
  {
    // The block ends the painter and then the writer, which completes the PDF before it is read.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(14);
    painter.setFont(font);
    // Pages count from 0 here, so 19 is the twentieth page, the last one read, and 20 is the first
    // one left out.
    for (int page = 0; page < 22; ++page) {
      if (page > 0) writer.newPage();
      // Page numbers as words: the generated PDF keeps letters reliably.
      painter.drawText(300, 300,
                       page == 19   ? QStringLiteral("last counted")
                       : page == 20 ? QStringLiteral("beyond limit")
                                    : QStringLiteral("page text"));
    }
  }
  const auto result = service.extractText(path);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, "PDF");
  EXPECT_TRUE(result->text.startsWith("page text page text")) << result->text.toStdString();
  EXPECT_TRUE(result->text.endsWith("last counted")) << result->text.toStdString();
  EXPECT_FALSE(result->text.contains("beyond"));
  // A PDF that does not open gives nothing; unlike RTF, it is not read as plain text.
  EXPECT_FALSE(extract("broken.pdf", "%PDF-1.7 nothing"));
}

TEST_F(FileTextExtractionServiceTest, OfficeDocumentsGiveExactlyTheirTextRuns) {
  // Text is taken from paragraphs and table cells alike. Entities are decoded once, so "&amp;lt;"
  // gives "&lt;" and not "<", and the line feed written as "&#10;" collapses to a space like any
  // other whitespace.
  const QString docx = writeZip(
      dir, "report.docx",
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml",
        docxXml(
            R"(<w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:tab/><w:t xml:space="preserve"> world </w:t></w:r></w:p>)"
            R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell &amp;lt; &amp; 表格</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
            R"(<w:p><w:r><w:t>a&#10;b</w:t></w:r></w:p>)")}});
  EXPECT_EQ(service.extractText(docx),
            (FileTextExtractionResult{"Word", "Hello world cell &lt; & 表格 a b"}));

  // Inline and shared strings count, the number in <v> does not. Element names must match whole,
  // or <tableParts> and <tablePart> would pass for <t>. The rels and styles parts hold <t>
  // elements too, but are not among the parts read. The two runs of one rich string come out with
  // a space between them.
  const QString xlsx = writeZip(
      dir, "table.xlsx",
      {{"xl/worksheets/sheet2.xml",
        R"(<worksheet xmlns="x"><sheetData><row><c t="inlineStr"><is><t>inline</t></is></c><c><v>42</v></c></row></sheetData><tableParts count="1"><tablePart/></tableParts></worksheet>)"},
       {"xl/sharedStrings.xml",
        R"(<sst xmlns="x"><si><t>Name</t></si><si><r><t>Rich</t></r><r><t>Run</t></r></si></sst>)"},
       {"xl/worksheets/_rels/sheet2.xml.rels", "<t>not a sheet</t>"},
       {"xl/styles.xml", "<t>style</t>"}});
  EXPECT_EQ(service.extractText(xlsx),
            (FileTextExtractionResult{"Spreadsheet", "inline Name Rich Run"}));

  // Slides and their speaker notes are read; the layout, which also holds an <a:t>, is not.
  const QString pptx = writeZip(
      dir, "deck.pptx",
      {{"ppt/slides/slide1.xml",
        R"(<p:sld xmlns:p="p" xmlns:a="a"><a:tbl><a:tr><a:tc><a:txBody><a:p><a:r><a:t>Slide title</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl></p:sld>)"},
       {"ppt/notesSlides/notesSlide1.xml",
        R"(<p:notes xmlns:p="p" xmlns:a="a"><a:t>speaker note</a:t></p:notes>)"},
       {"ppt/slideLayouts/slideLayout1.xml", R"(<a:t xmlns:a="a">layout</a:t>)"}});
  EXPECT_EQ(service.extractText(pptx),
            (FileTextExtractionResult{"Presentation", "Slide title speaker note"}));
}

TEST_F(FileTextExtractionServiceTest, OfficeDocumentsWithoutTheirPartsGiveNothing) {
  // The text run sits in a part that is not read, so a valid archive still gives no result.
  EXPECT_FALSE(
      service.extractText(writeZip(dir, "empty.docx", {{"word/other.xml", "<w:t>x</w:t>"}})));
  EXPECT_FALSE(service.extractText(writeZip(dir, "empty.xlsx", {{"xl/styles.xml", "<t>x</t>"}})));
  // Bytes that are no archive are not taken for plain text either.
  EXPECT_FALSE(extract("fake.docx", "not a zip"));
}

TEST_F(FileTextExtractionServiceTest, LargeDocumentPartIsReadCompletely) {
  QByteArray runs;
  for (int i = 0; i < 5000; ++i)
    runs += "<w:p><w:r><w:t>word" + QByteArray::number(i) + "</w:t></w:r></w:p>";
  // The words come to about 44 KB, short enough not to be cut, so the last one must be there if
  // the part is read to its end.
  const auto result =
      service.extractText(writeZip(dir, "long.docx", {{"word/document.xml", docxXml(runs)}}));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->text.startsWith("word0 word1 "));
  EXPECT_TRUE(result->text.endsWith(" word4999"));
}

TEST_F(FileTextExtractionServiceTest, ManyPartsAreStreamedWithinBoundedMemory) {
  // 4,000 sheets of 8 KB of text each: 32 MB of text, far more than is stored.
  Entries sheets;
  const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + QByteArray(8000, 'v') + "</t></is></c>";
  for (int i = 1; i <= 4000; ++i) {
    sheets.emplace_back(QString("xl/worksheets/sheet%1.xml").arg(i),
                        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>sheet" +
                            QByteArray::number(i) + "</t></is></c>" + cell +
                            "</row></sheetData></worksheet>");
  }
  const QString path = writeZip(dir, "many.xlsx", sheets);
  // Lets go of the test's own 32 MB before the measured call, which needs only the path.
  sheets.clear();
  std::optional<FileTextExtractionResult> result;
  const std::optional<qint64> growth =
      test::peakMemoryGrowth([&] { result = service.extractText(path); });
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->text.startsWith("sheet1 vvv"));
  // The text is all ASCII, so the cut never splits a character and the result fills the limit to
  // the byte.
  EXPECT_EQ(result->text.toUtf8().size(), FileTextExtractionService::documentTextLimit);
  ASSERT_TRUE(growth.has_value());
  EXPECT_LT(*growth, 48 << 20); // the texts gathered whole and joined took over 100 MB
}

TEST_F(FileTextExtractionServiceTest, ZipBombsAreRefused) {
  // One part that inflates past the per-part cap: about 33 KB on disk.
  QByteArray bomb = docxXml("<w:p><w:r><w:t>");
  bomb.append(QByteArray(33 * 1024 * 1024, ' '));
  bomb.append("</w:t></w:r></w:p>");
  const QString path = writeZip(dir, "bomb.docx", {{"word/document.xml", bomb}});
  // The size on disk says little about what a part inflates to, so the caps have to count inflated
  // bytes.
  EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
  EXPECT_FALSE(service.extractText(path));

  // Parts that each pass but together exceed the archive's total.
  const FileTextExtractionService small({/*maxEntryBytes*/ 1024, /*maxTotalBytes*/ 1500});
  const QByteArray sheet = "<t>" + QByteArray(900, 'x') + "</t>";
  EXPECT_FALSE(small.extractText(
      writeZip(dir, "many.xlsx",
               {{"xl/worksheets/sheet1.xml", sheet}, {"xl/worksheets/sheet2.xml", sheet}})));
  // One such sheet alone passes, so it was the total that refused the pair.
  EXPECT_TRUE(small.extractText(writeZip(dir, "one.xlsx", {{"xl/worksheets/sheet1.xml", sheet}})));
}

TEST_F(FileTextExtractionServiceTest, OnlyRegularFilesAreRead) {
  // Opening a pipe for reading waits until something opens it for writing, and nothing does here.
  // The file type therefore has to be checked before a blocking open, or this test would hang.
  const QString fifo = dir.file("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(service.extractText(fifo));
  // Both names carry supported extensions, so the refusal comes from what they are on disk.
  const QString folder = dir.file("folder.md");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(service.extractText(folder));
}

} // namespace
} // namespace olvu
