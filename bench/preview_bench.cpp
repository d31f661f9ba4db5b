// The largest copy the preview cache makes: a 64 MiB file copied into the cache after its
// capture, on the materializer's worker. The time runs from the request to the copy's answer.
#include "peak_memory.h"
#include "preview/quick_look_preview_materializer.h"

#include "foundation/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_PrimeFilePreviewCache64MiB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = dir.filePath("large.bin");
  {
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i)
      file.write(block);
  }
  olvu::QuickLookPreviewMaterializer materializer(dir.filePath("olvu-quicklook-preview"),
                                                  olvu::Clock::system());
  materializer.waitForBackgroundWork();
  int round = 0;
  for (auto _ : state) {
    bool answered = false;
    // A new hash each round, so every round copies anew.
    materializer.primeFilePreviewCacheIfPossible(
        source, QStringLiteral("%1").arg(++round, 64, 16, QLatin1Char('0')),
        [&](const std::optional<QUrl>&) { answered = true; });
    materializer.waitForBackgroundWork();
    while (!answered)
      QCoreApplication::processEvents();
  }
  state.counters["peak_MB"] = olvu::bench::peakMegabytes();
  state.SetBytesProcessed(state.iterations() * (qint64(64) << 20));
}
BENCHMARK(BM_PrimeFilePreviewCache64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The preview pane's kinds, each to its first paint on the GUI thread (or, where the work
// runs on a worker, the worker's time): texts of growing size, highlighted code, a long PDF,
// a huge folder, a very large picture, many OCR chips and a panel of masked cards.
#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_syntax_highlighter.h"
#include "capture/image_decoding.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/embedded_file_preview.h"
#include "quickpaste/preview/folder_preview_listing.h"
#include "quickpaste/preview/folder_preview_view.h"
#include "quickpaste/preview/ocr_result_panel_view.h"
#include "quickpaste/preview/ocr_token_chips_view.h"
#include "quickpaste/preview/preview_loading_overlay.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "quickpaste/preview/selectable_preview_text_view.h"
#include "quickpaste/preview/sensitive_content_spoiler_text.h"
#include "thread_cpu_time.h"
#include "ui/preview_status_toast_state.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

namespace {

QString proseOfBytes(qsizetype bytes) {
  const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, again and "
                                      "again, for the preview to lay out. 0123456789\n");
  QString text;
  text.reserve(bytes);
  while (text.size() < bytes)
    text += line;
  text.truncate(bytes);
  return text;
}

// The CPU column is the GUI thread's own time: long texts are split into blocks on a worker
// while the GUI thread waits in its event loop.
void BM_TextToFirstPaint(benchmark::State& state) {
  const QString text = proseOfBytes(state.range(0));
  olvu::SelectablePreviewTextView view;
  view.setWorkerPool(&olvu::workerPool());
  view.resize(520, 340);
  view.show();
  QImage frame(520, 340, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    view.showText(QUuid::createUuid(), text, std::nullopt, 16);
    // Blocks until the worker's answer is posted: the GUI thread spends no time meanwhile.
    while (view.isPreparingText())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    view.render(&frame);
  }
}
BENCHMARK(BM_TextToFirstPaint)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(10 * 1024 * 1024)
    ->Arg(20 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

// A 20 MB text item in the whole preview pane, as Space shows it: from the item to the loading
// sign (`sign_ms`, GUI CPU), then to the text's first paint. `gui_stall_ms` is the GUI thread's
// longest single step and `gui_cpu_ms` all its steps in a round (waiting for workers is none);
// `rss_MB` is what the shown text adds to the resident set, the item's own text aside.
void BM_Text20MBPaneToFirstPaint(benchmark::State& state) {
  olvu::ManualClock clock;
  olvu::ContentAnalysisService analysis(
      [highlighter = std::make_shared<olvu::QuickPasteSyntaxHighlighter>()](const QString& text,
                                                                            const QString& key) {
        return highlighter->highlightedCode(text, key).value_or(olvu::HighlightedCode{text, {}});
      },
      olvu::ContentAnalysisService::standardDetectors(), olvu::workerPool(), 16);
  olvu::QuickPastePreviewServices services{clock, olvu::workerPool()};
  services.analysis = &analysis;
  olvu::QuickPasteImagePreviewView pane(services, {});
  pane.resize(560, 420);
  pane.show();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QImage frame(560, 420, QImage::Format_ARGB32_Premultiplied);
  double longest = 0, total = 0, sign = 0, added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    olvu::ClipboardItem item;
    item.setContentType(olvu::ClipboardContentType::Text);
    item.plainText = proseOfBytes(20 * 1024 * 1024);
    olvu::workerPool().waitForIdle();
    QCoreApplication::processEvents();
    const double before = olvu::bench::residentMegabytes();
    state.ResumeTiming();
    auto step = [&](const auto& work) {
      const double at = olvu::bench::threadCpuMs();
      work();
      const double spent = olvu::bench::threadCpuMs() - at;
      longest = std::max(longest, spent);
      total += spent;
      return spent;
    };
    olvu::QuickPastePreviewInputs inputs;
    inputs.item = item;
    sign += step([&] {
      pane.setInputs(inputs);
      pane.render(&frame);
    });
    if (pane.loadingOverlay()->isHidden()) state.SkipWithError("no loading sign");
    while (!pane.loadingOverlay()->isHidden())
      step([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5); });
    step([&] { pane.render(&frame); });
    state.PauseTiming();
    olvu::workerPool().waitForIdle();
    QCoreApplication::processEvents();
    added += olvu::bench::residentMegabytes() - before;
    // The next round starts from an empty pane.
    pane.setInputs({});
    olvu::workerPool().waitForIdle();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  const double rounds = double(state.iterations());
  state.counters["sign_ms"] = sign / rounds;
  state.counters["gui_stall_ms"] = longest;
  state.counters["gui_cpu_ms"] = total / rounds;
  state.counters["rss_MB"] = added / rounds;
}
BENCHMARK(BM_Text20MBPaneToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HighlightedCode200KBToFirstPaint(benchmark::State& state) {
  QString code;
  while (code.size() < 200 * 1024)
    code += QStringLiteral("{\"id\": %1, \"name\": \"item %1\", \"tags\": [\"a\", \"b\"]},\n")
                .arg(code.size());
  code.truncate(200 * 1024 - 10);
  // Highlighting runs on its worker before the pane gets it; only drawing is timed.
  const std::optional<olvu::HighlightedCode> highlighted =
      olvu::QuickPasteSyntaxHighlighter().highlightedCode(code, QStringLiteral("json"));
  olvu::SelectablePreviewTextView view;
  view.resize(520, 340);
  view.show();
  QImage frame(520, 340, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    view.showText(QUuid::createUuid(), code, highlighted, 14);
    view.render(&frame);
  }
}
BENCHMARK(BM_HighlightedCode200KBToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_Pdf300PagesToPage1(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.pdf");
  {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < 300; ++page) {
      if (page > 0) writer.newPage();
      painter.drawText(QPointF(200, 200), QStringLiteral("Page %1").arg(page + 1));
    }
  }
  for (auto _ : state) {
    olvu::EmbeddedFilePreview preview(olvu::workerPool());
    preview.resize(520, 600);
    preview.show();
    bool loaded = false;
    QObject::connect(&preview, &olvu::EmbeddedFilePreview::pdfLoaded, [&] { loaded = true; });
    preview.setFile(QUrl::fromLocalFile(path), QUuid::createUuid(), true, false);
    while (!loaded)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QImage frame(520, 600, QImage::Format_ARGB32_Premultiplied);
    preview.render(&frame);
  }
}
BENCHMARK(BM_Pdf300PagesToPage1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Folder100kEntries(benchmark::State& state) {
  QTemporaryDir dir;
  for (int i = 0; i < 100'000; ++i)
    QFile(dir.filePath(QStringLiteral("file%1.txt").arg(i))).open(QIODevice::WriteOnly);
  // The listing is the worker's work; the GUI thread only receives ten entries.
  for (auto _ : state) {
    const olvu::FolderPreviewLoadState loaded = olvu::FolderPreviewListing::build(dir.path());
    benchmark::DoNotOptimize(loaded.summary->fileCount);
  }
}
BENCHMARK(BM_Folder100kEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same folder through the card the pane shows: the GUI thread asks, turns its event loop
// while the worker lists and draws the ten rows that land. `gui_stall_ms` is the GUI thread's
// longest single step (its own CPU time: waiting for the worker is no stall), `gui_cpu_ms` all
// of its steps together, per round.
void BM_Folder100kEntriesGuiStall(benchmark::State& state) {
  QTemporaryDir dir;
  for (int i = 0; i < 100'000; ++i)
    QFile(dir.filePath(QStringLiteral("file%1.txt").arg(i))).open(QIODevice::WriteOnly);
  olvu::FolderPreviewView view(olvu::workerPool());
  view.resize(520, 400);
  view.show();
  // The window's first map and paint (fonts, style) belong to the process, not to a folder.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QImage frame(520, 400, QImage::Format_ARGB32_Premultiplied);
  double longest = 0;
  double total = 0;
  for (auto _ : state) {
    auto step = [&](const auto& work) {
      const double before = olvu::bench::threadCpuMs();
      work();
      const double spent = olvu::bench::threadCpuMs() - before;
      longest = std::max(longest, spent);
      total += spent;
    };
    step([&] { view.setFolder(dir.path(), QLocale(), false); });
    while (view.isLoading())
      step([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5); });
    step([&] { view.QWidget::render(&frame); });
  }
  state.counters["gui_stall_ms"] = longest;
  state.counters["gui_cpu_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_Folder100kEntriesGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Picture50MegapixelsDecodedForThePane(benchmark::State& state) {
  QImage picture(8660, 5774, QImage::Format_RGB32); // 50 MP
  picture.fill(QColor(40, 120, 200));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 85);
  olvu::ImageDecodeOptions options;
  options.maxPixelSize = 560 * 5; // a 560-point pane at the 5× zoom
  for (auto _ : state)
    benchmark::DoNotOptimize(olvu::ImageDecoding::decode(jpeg, options));
}
BENCHMARK(BM_Picture50MegapixelsDecodedForThePane)->Unit(benchmark::kMillisecond)->Iterations(3);

QStringList manyTokens(int count) {
  QStringList tokens;
  for (int i = 0; i < count; ++i)
    tokens.append(i % 3 == 0 ? QStringLiteral("词语") : QStringLiteral("word%1").arg(i));
  return tokens;
}

void BM_OCR20kTokensToFirstPaint(benchmark::State& state) {
  const QStringList tokens = manyTokens(20'000);
  QImage frame(480, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    olvu::OCRTokenChipsView chips;
    chips.resize(480, 400);
    chips.setTokens(tokens);
    chips.render(&frame);
  }
}
BENCHMARK(BM_OCR20kTokensToFirstPaint)->Unit(benchmark::kMillisecond);

// The whole result panel from the recognised text: word breaks (ICU), the chips measured and
// laid out, the header and the rows in view painted.
void BM_OCRPanel20kTokensFromTextToFirstPaint(benchmark::State& state) {
  const QString text = manyTokens(20'000).join(QLatin1Char(' '));
  olvu::ManualClock clock;
  olvu::PreviewStatusToastState toast(clock);
  QImage frame(480, 520, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    olvu::OCRResultPanelView panel(
        text, {QStringLiteral("OCR 识别结果"), QStringLiteral("未识别到文字内容")},
        [](const QString&) { return true; }, &toast, QLocale::c());
    panel.resize(480, 520);
    panel.render(&frame);
    if (panel.tokens().size() != 20'000) state.SkipWithError("tokens");
  }
}
BENCHMARK(BM_OCRPanel20kTokensFromTextToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_OCR20kTokensDragStep(benchmark::State& state) {
  olvu::OCRTokenChipsView chips;
  chips.resize(480, 400);
  chips.show();
  chips.setTokens(manyTokens(20'000));
  QImage frame(480, 400, QImage::Format_ARGB32_Premultiplied);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(chips.viewport(), &press);
  int x = 20;
  for (auto _ : state) {
    x = x >= 460 ? 20 : x + 7;
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 20), QPointF(x, 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chips.viewport(), &move);
    chips.render(&frame);
  }
}
BENCHMARK(BM_OCR20kTokensDragStep)->Unit(benchmark::kMicrosecond);

void BM_MaskedCardsFrame(benchmark::State& state) {
  // A panel's worth of cards, each with a masked secret, stepped and painted per frame.
  constexpr int kCards = 12;
  QFont font;
  font.setPixelSize(13);
  const QString text = QStringLiteral("token: ") + QString(12, QChar(0x2588)) +
                       QStringLiteral(" and password ") + QString(8, QChar(0x2588));
  QList<olvu::SpoilerParticleField> fields;
  for (int i = 0; i < kCards; ++i) {
    fields.append(olvu::SpoilerParticleField(quint32(i + 1)));
    fields.last().setActive(olvu::SensitiveContentSpoilerText::maskGlyphRects(text, font, 176, 4));
    for (int s = 0; s < 60; ++s)
      fields.last().step(0.033);
  }
  QImage card(176, 80, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (olvu::SpoilerParticleField& field : fields) {
      field.step(0.033);
      card.fill(Qt::white);
      QPainter painter(&card);
      olvu::SensitiveContentSpoilerText::paint(painter, QRectF(0, 0, 176, 80), text, font,
                                               Qt::black, 4, &field);
    }
  }
}
BENCHMARK(BM_MaskedCardsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
