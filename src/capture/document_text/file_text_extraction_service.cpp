/*
 * Turns a file into a kind label and one capped line of text, choosing the reader by file
 * extension alone. extractText first asks kindLabel whether the extension is supported, then sends
 * the file down a path for PDF pages, zipped office XML or plain bytes. The office formats share
 * extractArchiveText and differ in the entries and the element name they pass to it. Each path
 * finishes in normalize, so a file without visible characters yields nothing, just as an
 * unreadable one does.
 */
#include "capture/document_text/file_text_extraction_service.h"

#include "capture/document_text/document_text_collector.h"
#include "capture/document_text/plain_text_decoding.h"
#include "capture/document_text/rtf_text_reader.h"
#include "capture/open_pdf.h"
#include "foundation/regular_file.h"
#include "foundation/text/single_line_text.h"

#include <QFileInfo>

namespace olvu {

namespace {

const QString kPDF = QStringLiteral("PDF");
const QString kWord = QStringLiteral("Word");
const QString kSpreadsheet = QStringLiteral("Spreadsheet");
const QString kPresentation = QStringLiteral("Presentation");
// Also the switch for the RTF branch of extractPlainText, so it must stay equal to the label that
// plainTextExtensions() gives "rtf".
const QString kRichText = QStringLiteral("Rich Text");

// Takes what follows the last dot, so "Notes.old.MD" gives "md" and a name without a dot gives an
// empty string.
QString extensionOf(const QString& filePath) {
  return QFileInfo(filePath).suffix().toLower();
}

std::optional<QString> builtInKind(const QString& extension) {
  if (extension == u"pdf") return kPDF;
  if (extension == u"docx") return kWord;
  if (extension == u"xlsx") return kSpreadsheet;
  if (extension == u"pptx") return kPresentation;
  return std::nullopt;
}

} // namespace

const QHash<QString, QString>& FileTextExtractionService::plainTextExtensions() {
  // C++ runs the initialiser of a local static once even when threads race to it, and the table is
  // const from then on.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> t;
    const auto add = [&t](const char* label, std::initializer_list<const char*> extensions) {
      for (const char* extension : extensions)
        t.insert(QString::fromLatin1(extension), QString::fromLatin1(label));
    };
    add("Text", {"txt", "text", "log", "csv"});
    add("Markdown", {"md", "markdown"});
    add("Code",
        {"swift", "java", "kt",  "kts",  "js",  "mjs", "cjs",  "ts",   "tsx", "py",    "go", "rs",
         "rb",    "php",  "c",   "cc",   "cpp", "cxx", "h",    "hpp",  "cs",  "m",     "mm", "sh",
         "bash",  "zsh",  "sql", "html", "htm", "css", "scss", "sass", "vue", "svelte"});
    add("Config", {"json", "yml", "yaml", "xml", "toml", "ini", "conf", "env"});
    add("Rich Text", {"rtf"});
    return t;
  }();
  return table;
}

// Judges the name without opening the file, so extractText may still return nothing for a file
// accepted here.
bool FileTextExtractionService::canExtractText(const QString& filePath) const {
  return kindLabel(filePath).has_value();
}

std::optional<QString> FileTextExtractionService::kindLabel(const QString& filePath) const {
  const QString extension = extensionOf(filePath);
  if (extension.isEmpty()) return std::nullopt;
  if (auto kind = builtInKind(extension)) return kind;
  const auto found = plainTextExtensions().constFind(extension);
  if (found == plainTextExtensions().cend()) return std::nullopt;
  return *found;
}

std::optional<FileTextExtractionResult>
FileTextExtractionService::extractText(const QString& filePath) const {
  const QString extension = extensionOf(filePath);
  const std::optional<QString> kind = kindLabel(filePath);
  if (!kind) return std::nullopt;
  std::optional<QString> text;
  // A kind added to builtInKind needs a branch here too; without one its file would fall through
  // to extractPlainText and be decoded as raw text.
  if (extension == u"pdf")
    text = extractPDFText(filePath);
  else if (extension == u"docx")
    text = extractDOCXText(filePath);
  else if (extension == u"xlsx")
    text = extractXLSXText(filePath);
  else if (extension == u"pptx")
    text = extractPPTXText(filePath);
  else
    text = extractPlainText(filePath, *kind);
  if (!text) return std::nullopt;
  return FileTextExtractionResult{*kind, *text};
}

std::optional<QString> FileTextExtractionService::normalize(const QString& text,
                                                            qsizetype maxBytes) {
  return text::cappedSingleLineText(text, maxBytes, text::SplitCharacter::Replace);
}

std::optional<QString> FileTextExtractionService::extractPlainText(const QString& filePath,
                                                                   const QString& kind) const {
  if (kind == kRichText) {
    // An RTF file that cannot be read whole or does not parse is read as plain text.
    if (const auto rtf = readRegularFile(filePath, maxRichTextInputBytes)) {
      // Enough characters to fill the byte cap even with single-byte text.
      if (const auto text = rtfPlainText(*rtf, documentTextLimit * 2))
        return normalize(*text, documentTextLimit);
    }
  }
  // Reached by RTF that failed above as well, now under the 204800-byte cap instead of 122880.
  // `truncated` tells the decoder that the last character may be cut in half.
  std::optional<FilePrefix> prefix = readRegularFilePrefix(filePath, plainTextLimit);
  if (!prefix || prefix->bytes.isEmpty()) return std::nullopt;
  const std::optional<QString> text = decodedPlainText(std::move(prefix->bytes), prefix->truncated);
  if (!text) return std::nullopt;
  return normalize(*text, plainTextLimit);
}

std::optional<QString> FileTextExtractionService::extractPDFText(const QString& filePath) const {
  const std::unique_ptr<PdfDocument> pdf = openBoundedPdf(filePath, maxPDFInputBytes);
  if (!pdf) return std::nullopt;
  QStringList pages;
  // A 35-page file gives its first 20 pages, a 3-page file all 3.
  const int count = std::min(pdf->pageCount(), pdfPageLimit);
  for (int page = 0; page < count; ++page) {
    const QString text = pdf->pageText(page);
    if (!text.isEmpty()) pages.append(text);
  }
  return normalize(pages.join(u'\n'), documentTextLimit);
}

template <typename Wanted>
std::optional<QString> FileTextExtractionService::extractArchiveText(const QString& filePath,
                                                                     Wanted wanted,
                                                                     const QString& element) const {
  const std::unique_ptr<OfficeArchive> archive = OfficeArchive::open(filePath, archiveLimits_);
  if (!archive) return std::nullopt;
  // The texts follow this order, which is the archive's own and need not be the numeric order of
  // slides or sheets.
  QStringList entries = archive->entryNames();
  entries.removeIf([&](const QString& name) { return !wanted(name); });
  if (entries.isEmpty()) return std::nullopt;
  // Parts are streamed and their texts gathered only up to what is stored: once there is
  // enough, the remaining parts are never read.
  DocumentTextCollector document(documentTextLimit);
  for (const QString& name : entries) {
    if (document.isFull()) break;
    // Each part is gathered on its own because streamEntry can fail after handing over chunks, and
    // text already added to `document` could not be taken back.
    DocumentTextCollector part(documentTextLimit);
    XmlElementTextReader reader(element);
    // The part counts as full when more than 2 * 122880 = 245760 UTF-16 units have been gathered
    // and over 122880 remain after collapsing; the callback then asks for no more.
    const bool read = archive->streamEntry(name, [&](QByteArrayView chunk) {
      reader.addData(chunk, [&](const QString& text) { part.append(text); });
      return !part.isFull();
    });
    // A document that inflates past the archive's total cap is refused as a whole.
    if (archive->exceededTotal()) return std::nullopt;
    if (read) document.append(part.text()); // a part refused for its own cap adds nothing
  }
  return normalize(document.text(), documentTextLimit);
}

std::optional<QString> FileTextExtractionService::extractDOCXText(const QString& filePath) const {
  return extractArchiveText(
      filePath, [](const QString& name) { return name == u"word/document.xml"; },
      QStringLiteral("w:t"));
}

// Reads shared strings and the sheets' inline strings, both held in `t` elements; numbers kept in
// `v` elements do not enter the text.
std::optional<QString> FileTextExtractionService::extractXLSXText(const QString& filePath) const {
  return extractArchiveText(
      filePath,
      [](const QString& name) {
        return name == u"xl/sharedStrings.xml" ||
               (name.startsWith(u"xl/worksheets/") && name.endsWith(u".xml"));
      },
      QStringLiteral("t"));
}

std::optional<QString> FileTextExtractionService::extractPPTXText(const QString& filePath) const {
  return extractArchiveText(
      filePath,
      [](const QString& name) {
        // The suffix test leaves out relationship parts such as
        // "ppt/slides/_rels/slide1.xml.rels", which share the prefix.
        return (name.startsWith(u"ppt/slides/") || name.startsWith(u"ppt/notesSlides/")) &&
               name.endsWith(u".xml");
      },
      QStringLiteral("a:t"));
}

} // namespace olvu
