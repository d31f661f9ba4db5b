// Text recognition (OCRExtractionService over the real Tesseract recogniser) and document
// text extraction (FileTextExtractionService), on inputs drawn or written here: a 1920x1080
// screenshot of text (fast path), a photo-like image (every variant), a 15-page PDF, a 20 MB
// text file and a large DOCX. These are slow, so each runs a few iterations after one
// untimed warm-up whose time is the `cold_s` counter (engine start included). Each reports
// `peak_MB` (process maximum RSS) and `before_MB` (the same, read once the input was made,
// before any timed work): run one benchmark per process (--benchmark_filter) to read its own.
#include "capture/document_text/file_text_extraction_service.h"
#include "capture/ocr/ocr_extraction_service.h"
#include "capture/ocr/ocr_time_budget.h"
#include "capture/ocr/ocr_worker_pool.h"
#include "foundation/clock.h"
#include "peak_memory.h"
#include "platform/linux/tesseract_text_recognizer.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {
using namespace olvu;
using olvu::bench::peakMegabytes;
using Seconds = std::chrono::duration<double>;

const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");

const QStringList kEnglishLines{
    QStringLiteral("The quick brown fox jumps over the lazy dog near the riverbank."),
    QStringLiteral("Quarterly revenue grew by 12 percent while operating costs stayed flat."),
    QStringLiteral("Please review the attached contract before the meeting on Thursday."),
    QStringLiteral("Clipboard history keeps every copied item searchable for thirty days."),
    QStringLiteral("Press Command Shift V to open the quick paste panel from any window."),
    QStringLiteral("The deployment finished at 14:32 with no errors in the release log."),
    QStringLiteral("Screenshots are recognised on the device and never leave your computer."),
    QStringLiteral("Our office moves to the fourth floor of the north building next month."),
};
const QStringList kChineseLines{
    QStringLiteral("今天天气很好，我们去公园散步。"),
    QStringLiteral("请在星期四开会之前阅读附件中的合同。"),
    QStringLiteral("剪贴板历史会保存每一条复制的内容，方便以后搜索。"),
    QStringLiteral("本季度收入增长百分之十二，运营成本保持不变。"),
    QStringLiteral("截图中的文字在本机识别，不会上传到网络。"),
    QStringLiteral("下个月我们的办公室将搬到北楼四层。"),
};

QFont notoFont(int pixelSize) {
  QFont font(kFontFamily);
  font.setPixelSize(pixelSize);
  return font;
}

// A 1920x1080 desktop screenshot: a window with a title bar and 16 lines of English and
// Chinese text at a common UI size.
QImage screenshotOfText() {
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(QColor(0xE8, 0xEB, 0xEF)); // desktop
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRect window(120, 80, 1680, 920);
  painter.fillRect(window, Qt::white);
  painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 44)), QColor(0xF4, 0xF4, 0xF6));
  painter.setPen(QColor(0x30, 0x30, 0x30));
  painter.setFont(notoFont(18));
  painter.drawText(window.left() + 24, window.top() + 29,
                   QStringLiteral("Notes — Meeting summary"));
  painter.setFont(notoFont(24));
  painter.setPen(QColor(0x1D, 0x1D, 0x1F));
  for (int i = 0; i < 16; ++i) {
    const QString line = i % 2 == 0 ? kEnglishLines[(i / 2) % kEnglishLines.size()]
                                    : kChineseLines[(i / 2) % kChineseLines.size()];
    painter.drawText(window.left() + 60, window.top() + 110 + i * 50, line);
  }
  return image;
}

// A 1600x1200 photo of a sign: a gradient scene with translucent shapes, a short sign text
// turned by four degrees, the whole picture softened (as by a phone camera), then sensor
// grain of this standard deviation (0: none). Too little text for the first reading to pass
// the fast-path score, so every variant is recognised.
QImage photoLikeImage(double grainSigma) {
  const QSize size(1600, 1200);
  QImage scene(size, QImage::Format_RGB32);
  {
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x9C, 0xB4, 0xC8));
    sky.setColorAt(0.55, QColor(0xC8, 0xC0, 0xA8));
    sky.setColorAt(1, QColor(0x5A, 0x52, 0x48));
    painter.fillRect(scene.rect(), sky);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 1600), extent(40, 380), tone(40, 220);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
      painter.setBrush(QColor(tone(random), tone(random), tone(random), 90));
      painter.drawEllipse(coordinate(random), coordinate(random) * 3 / 4, extent(random),
                          extent(random));
    }
    // The sign: a light panel with two short words, turned by four degrees.
    painter.translate(800, 560);
    painter.rotate(-4);
    painter.setBrush(QColor(0xEE, 0xE8, 0xD8));
    painter.drawRoundedRect(QRect(-330, -110, 660, 220), 18, 18);
    painter.setPen(QColor(0x2A, 0x3A, 0x5A));
    painter.setFont(notoFont(96));
    painter.drawText(QRect(-330, -110, 660, 220), Qt::AlignCenter, QStringLiteral("EXIT 12"));
  }
  // Camera softness: down to a third and back up smoothly.
  QImage photo = scene.scaled(size / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
  if (grainSigma <= 0) return photo;
  // Sensor grain.
  std::mt19937 random(11);
  std::normal_distribution<double> grain(0.0, grainSigma);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      const int n = static_cast<int>(grain(random));
      const auto channel = [n](int v) { return std::clamp(v + n, 0, 255); };
      line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
    }
  }
  return photo;
}

// A 15-page A4 PDF: each page a "Section N" heading and wrapped paragraphs of English, with
// one Chinese paragraph, at 12 pt.
constexpr int kPdfPages = 15;

void writePdf(const QString& path) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  QPainter painter(&writer);
  const QRect body = writer.pageLayout().paintRectPixels(writer.resolution());
  QFont heading(kFontFamily);
  heading.setPointSize(18);
  QFont text(kFontFamily);
  text.setPointSize(12);
  for (int page = 0; page < kPdfPages; ++page) {
    if (page > 0) writer.newPage();
    painter.setFont(heading);
    int y = 0;
    painter.drawText(QRect(0, y, body.width(), 120), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Section %1").arg(page + 1));
    y += 160;
    painter.setFont(text);
    for (int paragraph = 0; paragraph < 6; ++paragraph) {
      QStringList sentences;
      if (paragraph == 3) {
        for (int s = 0; s < 4; ++s)
          sentences.append(kChineseLines[(page + paragraph + s) % kChineseLines.size()]);
      } else {
        for (int s = 0; s < 4; ++s)
          sentences.append(kEnglishLines[(page * 3 + paragraph + s) % kEnglishLines.size()]);
      }
      const QString paragraphText =
          sentences.join(paragraph == 3 ? QString() : QStringLiteral(" "));
      const QRect bounds = painter.boundingRect(QRect(0, y, body.width(), body.height() - y),
                                                Qt::TextWordWrap, paragraphText);
      painter.drawText(bounds, Qt::TextWordWrap, paragraphText);
      y = bounds.bottom() + 50;
    }
  }
}

// Pages whose "Section N" heading is in the recognised text.
int sectionsFound(const QString& text) {
  int found = 0;
  for (int page = 1; page <= kPdfPages; ++page) {
    if (text.contains(QStringLiteral("Section %1 ").arg(page))) ++found;
  }
  return found;
}

QString label(const QString& text) {
  QString shown = text.left(48);
  if (text.size() > 48) shown += QStringLiteral("…");
  return QStringLiteral("%1 chars: %2").arg(text.size()).arg(shown);
}

Seconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}

struct Recognition {
  TesseractTextRecognizer recognizer;
  OCRExtractionService service{recognizer, {QStringLiteral("en-US")}};
};

// Whether the first pass alone passes the fast-path score, and that score. It runs on an
// OCR worker, as the service's recognitions do, so that it reuses a started engine instead
// of starting one on this thread (which would count in `peak_MB`).
void reportFirstPass(benchmark::State& state, const OCRExtractionService& service,
                     const QImage& image) {
  const OCRTimeBudget budget(Clock::system(), OCRExtractionService::imageTimeBudget);
  const auto first = runOnOCRWorker([&] {
    return service.recognizeText(image, OCRExtractionService::recognitionPasses[0], budget);
  });
  const int score = first ? OCRExtractionService::score(*first) : 0;
  state.counters["first_score"] = score;
  state.counters["fast_path"] = score >= OCRExtractionService::fastPathScoreThreshold ? 1 : 0;
}

void BM_OcrScreenshot1080p(benchmark::State& state) {
  Recognition ocr;
  const QImage image = screenshotOfText();
  state.counters["before_MB"] = peakMegabytes();
  const auto start = std::chrono::steady_clock::now();
  auto result = ocr.service.extractText(image);
  state.counters["cold_s"] = since(start).count();
  for (auto _ : state) {
    result = ocr.service.extractText(image);
    benchmark::DoNotOptimize(result);
  }
  reportFirstPass(state, ocr.service, image);
  state.SetLabel(label(result ? result->text : QString()).toStdString());
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_OcrScreenshot1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Arg: the grain (0: a clean photo, whose sign is read; 14: a grainy one, which shows what
// noise costs).
void BM_OcrPhotoAllVariants(benchmark::State& state) {
  Recognition ocr;
  const QImage image = photoLikeImage(static_cast<double>(state.range(0)));
  state.counters["before_MB"] = peakMegabytes();
  const auto start = std::chrono::steady_clock::now();
  auto result = ocr.service.extractText(image);
  state.counters["cold_s"] = since(start).count();
  for (auto _ : state) {
    result = ocr.service.extractText(image);
    benchmark::DoNotOptimize(result);
  }
  reportFirstPass(state, ocr.service, image);
  state.counters["variants"] =
      static_cast<double>(OCRExtractionService::imageVariants(image.size()).size());
  state.SetLabel(label(result ? result->text : QString()).toStdString());
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_OcrPhotoAllVariants)
    ->Arg(0)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_OcrPdf15Pages(benchmark::State& state) {
  Recognition ocr;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  writePdf(path);
  state.counters["before_MB"] = peakMegabytes();
  const auto start = std::chrono::steady_clock::now();
  auto result = ocr.service.extractTextFromPDF(path, kPdfPages);
  state.counters["cold_s"] = since(start).count();
  for (auto _ : state) {
    result = ocr.service.extractTextFromPDF(path, kPdfPages);
    benchmark::DoNotOptimize(result);
  }
  const QString text = result ? result->text : QString();
  state.counters["pages_read"] = sectionsFound(text + QLatin1Char(' '));
  state.counters["file_KB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
  state.SetLabel(label(text).toStdString());
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_OcrPdf15Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The text layer of the same PDF (no recognition), for comparison.
void BM_PdfTextLayer15Pages(benchmark::State& state) {
  const FileTextExtractionService service;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  writePdf(path);
  state.counters["before_MB"] = peakMegabytes();
  std::optional<FileTextExtractionResult> result;
  for (auto _ : state) {
    result = service.extractText(path);
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel(label(result ? result->text : QString()).toStdString());
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PdfTextLayer15Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlainText20MB(benchmark::State& state) {
  const FileTextExtractionService service;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("server.log"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      state.SkipWithError("cannot write the text file");
      return;
    }
    QByteArray block;
    for (int i = 0; block.size() < 1024 * 1024; ++i) {
      block += QByteArray::number(i) + ' ' + kEnglishLines[i % kEnglishLines.size()].toUtf8();
      block += i % 5 == 4 ? "\n\n" : "\n";
      if (i % 7 == 0) block += kChineseLines[i % kChineseLines.size()].toUtf8() + '\n';
    }
    for (int i = 0; i < 20; ++i)
      file.write(block);
  }
  state.counters["before_MB"] = peakMegabytes();
  std::optional<FileTextExtractionResult> result;
  for (auto _ : state) {
    result = service.extractText(path);
    benchmark::DoNotOptimize(result);
  }
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
  state.counters["text_KB"] =
      result ? static_cast<double>(result->text.toUtf8().size()) / 1024.0 : 0;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PlainText20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A zip archive of deflated parts, as tests/search/file_text_extraction_service_test.cpp
// builds its office documents.
bool writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
  int error = 0;
  zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  // libzip reads the buffers at zip_close, so `entries` must live until then.
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source =
        zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    const zip_int64_t index =
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  return zip_close(archive) == 0;
}

// About 28 MB of word/document.xml (under the 32 MiB part cap): paragraphs of styled runs,
// with a table row every 50 paragraphs and Chinese every 7th.
QByteArray largeDocumentXml() {
  QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  xml.reserve(29 * 1024 * 1024);
  for (int i = 0; xml.size() < 28 * 1000 * 1000; ++i) {
    const QByteArray sentence = (i % 7 == 6 ? kChineseLines[i % kChineseLines.size()]
                                            : kEnglishLines[i % kEnglishLines.size()])
                                    .toUtf8();
    xml += R"(<w:p><w:pPr><w:pStyle w:val="BodyText"/><w:spacing w:after="120"/></w:pPr>)"
           R"(<w:r><w:rPr><w:b/><w:sz w:val="24"/></w:rPr><w:t>)" +
           QByteArray::number(i) +
           R"(.</w:t></w:r><w:r><w:rPr><w:sz w:val="24"/></w:rPr>)"
           R"(<w:t xml:space="preserve"> )" +
           sentence + "</w:t></w:r></w:p>";
    if (i % 50 == 49) {
      xml +=
          R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Cell )" + QByteArray::number(i) +
          R"(</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>&amp; value</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";
    }
  }
  xml += "</w:body></w:document>";
  return xml;
}

void BM_LargeDocx(benchmark::State& state) {
  const FileTextExtractionService service;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("manual.docx"));
  qint64 documentBytes = 0;
  {
    std::vector<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {QStringLiteral("_rels/.rels"), "<Relationships/>"},
        {QStringLiteral("word/styles.xml"), "<w:styles><w:t>not document text</w:t></w:styles>"},
        {QStringLiteral("word/document.xml"), largeDocumentXml()},
    };
    documentBytes = entries.back().second.size();
    if (!writeZip(path, entries)) {
      state.SkipWithError("cannot write the DOCX file");
      return;
    }
  }
  state.counters["before_MB"] = peakMegabytes();
  std::optional<FileTextExtractionResult> result;
  for (auto _ : state) {
    result = service.extractText(path);
    benchmark::DoNotOptimize(result);
  }
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
  state.counters["xml_MB"] = static_cast<double>(documentBytes) / (1024.0 * 1024.0);
  state.counters["text_KB"] =
      result ? static_cast<double>(result->text.toUtf8().size()) / 1024.0 : 0;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_LargeDocx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
