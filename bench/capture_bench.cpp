// Capture hot paths: snapshot building (hash included), image encoding, thumbnails, the
// GUI-thread cost of one capture and the read and encoding of a large photo.
#include "capture/clipboard_monitor.h"
#include "capture/raster_image_encoding.h"
#include "capture/thumbnail_store.h"
#include "foundation/manual_clock.h"
#include "peak_memory.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

QString textOfSize(qint64 bytes) {
  const QString unit =
      QStringLiteral("The quick brown fox 敏捷的棕色狐狸 jumps over 42 lazy dogs.\n");
  QString text;
  const qint64 unitBytes = unit.toUtf8().size();
  text.reserve(qsizetype(bytes / unitBytes + 1) * unit.size());
  for (qint64 n = 0; n < bytes; n += unitBytes)
    text += unit;
  return text;
}

// Something like a desktop screenshot: gradients, flat panels and lines of "text".
QImage screenshotLike(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(30, 60, 120));
  gradient.setColorAt(1, QColor(200, 120, 60));
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < 12; ++i) {
    const QRect panel(i * width / 14 + 20, 80 + (i % 3) * height / 4, width / 5, height / 5);
    painter.fillRect(panel, QColor::fromHsv((i * 30) % 360, 40, 240));
    painter.setPen(Qt::black);
    for (int line = 0; line < 12; ++line) {
      painter.drawText(panel.adjusted(10, 10 + line * 24, -10, 0),
                       QStringLiteral("Line %1 of a window with some text").arg(line));
    }
  }
  return image;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return bytes;
}

void BM_TextSnapshot(benchmark::State& state) {
  const PasteboardContents contents{.types = {"UTF8_STRING"}, .string = textOfSize(state.range(0))};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ClipboardMonitor::parseTextSnapshot(contents, std::nullopt));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextSnapshot)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(50 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_EncodeScreenshot5K(benchmark::State& state) {
  const QImage image = screenshotLike(5120, 2880);
  const bool heic = state.range(0) == 1;
  qint64 size = 0;
  for (auto _ : state) {
    const auto bytes =
        heic ? RasterImageEncoding::heicData(image, 0.85) : RasterImageEncoding::pngData(image);
    size = bytes ? bytes->size() : 0;
  }
  state.SetLabel(
      QStringLiteral("%1, %2 KB").arg(heic ? "HEIC 0.85" : "PNG").arg(size / 1000).toStdString());
}
BENCHMARK(BM_EncodeScreenshot5K)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Thumbnail4000x3000(benchmark::State& state) {
  const QImage image = screenshotLike(4000, 3000);
  QByteArray source;
  const char* label = "";
  switch (state.range(0)) {
  case 0:
    source = encoded(image, "JPEG");
    label = "JPEG";
    break;
  case 1:
    source = encoded(image, "PNG");
    label = "PNG";
    break;
  default:
    source = *RasterImageEncoding::heicData(image, 0.85);
    label = "HEIC";
    break;
  }
  for (auto _ : state) {
    const auto thumb = ThumbnailStore::makeThumbnail(source, {}, ThumbnailStore::kMaxSize);
    benchmark::DoNotOptimize(ThumbnailStore::encodeJpeg(*thumb, ThumbnailStore::kJpegQuality));
  }
  state.SetLabel(label);
}
BENCHMARK(BM_Thumbnail4000x3000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The GUI-thread part of a text capture: the poll that hands the new text to the build thread
// and the delivery of the finished snapshot; building (the hash over the whole text) runs
// elsewhere and is not timed. It should not grow with the text.
void BM_GuiThreadPerTextCapture(benchmark::State& state) {
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  ManualClock clock;
  ClipboardMonitor monitor(pasteboard, workspace, clock);
  qint64 captured = 0;
  monitor.onSnapshot = [&](const ClipboardSnapshot&) { ++captured; };
  monitor.start();
  const QString base = textOfSize(state.range(0));
  qint64 n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pasteboard.setContents({.types = {"UTF8_STRING"}, .string = base + QString::number(++n)});
    state.ResumeTiming();
    clock.advance(500ms);
    state.PauseTiming();
    monitor.waitForBackgroundWork();
    state.ResumeTiming();
    QCoreApplication::processEvents();
  }
  state.counters["captured"] = double(captured);
}
// Fixed iteration counts: each one also builds the snapshot untimed (about 85 ms at 1 MB and
// 9 s at 50 MB), which an automatic count, chosen on the timed part alone, would multiply.
BENCHMARK(BM_GuiThreadPerTextCapture)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(BM_GuiThreadPerTextCapture)->Arg(50 << 20)->Unit(benchmark::kMicrosecond)->Iterations(2);

// The GUI-thread part of an image capture: the poll that hands the read to the background and
// the delivery of the finished snapshot; reading and encoding run elsewhere.
void BM_GuiThreadPerImageCapture(benchmark::State& state) {
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  ManualClock clock;
  ClipboardMonitor monitor(pasteboard, workspace, clock);
  qint64 captured = 0;
  monitor.onSnapshot = [&](const ClipboardSnapshot&) { ++captured; };
  monitor.start();
  const QByteArray png = encoded(screenshotLike(1920, 1080), "PNG");
  for (auto _ : state) {
    state.PauseTiming();
    pasteboard.setContents({.types = {"image/png"}}, {{"image/png", png}});
    state.ResumeTiming();
    clock.advance(1000ms);
    state.PauseTiming();
    monitor.waitForBackgroundWork();
    state.ResumeTiming();
    QCoreApplication::processEvents();
  }
  state.counters["captured"] = double(captured);
}
BENCHMARK(BM_GuiThreadPerImageCapture)->Unit(benchmark::kMicrosecond)->Iterations(5);

// An 8000x6000 camera-like photo as a JPEG of about 6 MB: soft gradients under fine grain
// (which JPEG keeps at a cost, as it keeps a sensor's), with a few large words on signs.
QByteArray largePhotoJpeg() {
  QImage grain(509, 509, QImage::Format_ARGB32); // odd side: the tiling falls across blocks
  QRandomGenerator random(42);
  for (int y = 0; y < grain.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grain.scanLine(y));
    for (int x = 0; x < grain.width(); ++x)
      line[x] = qRgba(0, 0, 0, int(random.bounded(40)));
  }
  QImage photo(8000, 6000, QImage::Format_RGB32);
  QPainter painter(&photo);
  QLinearGradient sky(0, 0, 8000, 6000);
  sky.setColorAt(0, QColor(90, 140, 200));
  sky.setColorAt(0.6, QColor(180, 170, 140));
  sky.setColorAt(1, QColor(70, 90, 50));
  painter.fillRect(photo.rect(), sky);
  painter.drawTiledPixmap(photo.rect(), QPixmap::fromImage(grain));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(420);
  font.setBold(true);
  painter.setFont(font);
  const QStringList words{QStringLiteral("HARBOUR"), QStringLiteral("MARKET"),
                          QStringLiteral("STATION")};
  for (int i = 0; i < words.size(); ++i) {
    const QRect sign(700, 700 + i * 1600, 6600, 900);
    painter.fillRect(sign, QColor(245, 245, 240));
    painter.setPen(Qt::black);
    painter.drawText(sign, Qt::AlignCenter, words.at(i));
  }
  painter.end();
  return encoded(photo, "JPEG");
}

// Reading and encoding a large copied photo off the GUI thread, as a capture does with image
// compression on: what it costs and what it stores. Run it in its own process to read its
// own peak.
void BM_CaptureLargePhoto(benchmark::State& state) {
  const QByteArray jpeg = largePhotoJpeg();
  FakePasteboard pasteboard;
  pasteboard.setContents({.types = {"image/jpeg"}}, {{"image/jpeg", jpeg}});
  state.counters["before_MB"] = bench::peakMegabytes();
  QByteArray stored;
  for (auto _ : state) {
    stored = ClipboardMonitor::readEncodedImageFromGeneralPasteboard(pasteboard,
                                                                     pasteboard.changeCount(), true)
                 .value_or(QByteArray());
  }
  state.counters["peak_MB"] = bench::peakMegabytes();
  state.counters["copied_KB"] = double(jpeg.size()) / 1000;
  state.counters["stored_KB"] = double(stored.size()) / 1000;
  state.SetLabel(RasterImageEncoding::contentType(stored).value_or("nothing").toStdString());
}
BENCHMARK(BM_CaptureLargePhoto)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace olvu
