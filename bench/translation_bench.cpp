// A screenshot's translation end to end, as the editor's translate button runs it: a 600x200
// crop of one sentence drawn here is recognised (`recognizeCropForTranslation`, the real
// Tesseract recogniser on the watched lane), its language identified, and the text translated
// by the offline engines (Apertium from Spanish to English through its resident chain, started
// as the button starts it, while the crop is read; OpenCC from traditional to simplified
// Chinese). One untimed first run (its time is `cold_s`: the first translation after the
// program starts, engine starts included; `cold_recognise_s` and `cold_translate_s` are its
// two parts, `warm_up_ms` what starting the chain cost the calling thread). Counters:
// `recognise_ms` and `translate_ms` of the last run, `cpu_ms` (the process's processor time
// per run, so the machine's load can be told apart), `ok` (1 when the translation holds the
// expected words).
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "screenshot/translation/crop_recognition.h"
#include "screenshot/translation/offline_translator.h"
#include "screenshot/translation/screenshot_translation_rules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

namespace {
using namespace olvu;

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Sample {
  QString family;
  QString sentence;
  QString target;
  QStringList expected; // words the translation must hold
};

const Sample kSpanish{QStringLiteral("DejaVu Sans"),
                      QStringLiteral("El gato duerme en la casa de mi hermano."),
                      QStringLiteral("en"),
                      {QStringLiteral("cat"), QStringLiteral("house")}};
const Sample kTraditional{QStringLiteral("Noto Sans CJK TC"),
                          QStringLiteral("今天天氣很好，我們一起去公園散步。"),
                          QStringLiteral("zh-Hans"),
                          {QStringLiteral("天气"), QStringLiteral("们")}};

// One sentence as a screen shows it: 18 px text on a light window background.
QImage crop(const Sample& sample) {
  QImage image(600, 200, QImage::Format_RGB32);
  image.fill(QColor(0xf6, 0xf6, 0xf6));
  QPainter painter(&image);
  QFont font(sample.family);
  font.setPixelSize(18);
  painter.setFont(font);
  painter.setPen(QColor(0x20, 0x20, 0x20));
  painter.drawText(QRect(24, 0, 560, 200), Qt::AlignVCenter | Qt::TextWordWrap, sample.sentence);
  return image;
}

struct Outcome {
  double warmUpMs = 0;
  double recogniseMs = 0;
  double translateMs = 0;
  QString text;
};

Outcome recogniseAndTranslate(const std::shared_ptr<const TextRecognizer>& recognizer,
                              OfflineTranslator& translator, const Sample& sample,
                              const QImage& image) {
  Outcome out;
  QElapsedTimer timer;
  timer.start();
  // As the translate button does: a slow engine starts while the crop is read.
  translator.warmUp(sample.target);
  out.warmUpMs = double(timer.nsecsElapsed()) / 1e6;
  // Off the calling thread, as the editor runs it, the calling thread's event loop running
  // meanwhile (the chain's stages start on its turns).
  OCRRegionReading reading;
  QEventLoop waiting;
  std::thread reader([&] {
    reading = recognizeCropForTranslation(recognizer, image, sample.target);
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  reader.join();
  const std::optional<QString> language =
      reading.result
          ? ScreenshotTranslationRules::sourceLanguageIdentifier(reading.result->text.trimmed())
          : std::nullopt;
  out.recogniseMs = double(timer.nsecsElapsed()) / 1e6;
  if (!reading.result || !language) return out;
  timer.restart();
  Translator::SessionOrError session = translator.session(language, sample.target);
  if (!session.session) return out;
  QList<TranslationSegment> segments;
  for (const auto& region : reading.result->regions)
    segments.append({QUuid::createUuid().toString(), region.text});
  QEventLoop loop;
  session.session->prepare([&](std::optional<TranslationError> error) {
    if (error) return loop.quit();
    session.session->translate(segments, [&](TranslationBatchResult result) {
      for (const auto& response : result.responses)
        out.text += response.targetText + u' ';
      loop.quit();
    });
  });
  loop.exec();
  out.translateMs = double(timer.nsecsElapsed()) / 1e6;
  return out;
}

void run(benchmark::State& state, const Sample& sample) {
  auto recognizer = std::make_shared<TesseractTextRecognizer>();
  WorkerPool pool({.name = QStringLiteral("translation-bench")});
  OfflineTranslator translator(pool);
  const QImage image = crop(sample);
  QElapsedTimer cold;
  cold.start();
  Outcome last = recogniseAndTranslate(recognizer, translator, sample, image);
  state.counters["cold_s"] = double(cold.nsecsElapsed()) / 1e9;
  state.counters["cold_recognise_s"] = last.recogniseMs / 1e3;
  state.counters["cold_translate_s"] = last.translateMs / 1e3;
  state.counters["warm_up_ms"] = last.warmUpMs;
  const double cpuBefore = processCpuMs();
  for (auto _ : state)
    last = recogniseAndTranslate(recognizer, translator, sample, image);
  state.counters["cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
  state.counters["recognise_ms"] = last.recogniseMs;
  state.counters["translate_ms"] = last.translateMs;
  bool ok = !last.text.isEmpty();
  for (const QString& word : sample.expected)
    ok = ok && last.text.contains(word, Qt::CaseInsensitive);
  state.counters["ok"] = ok ? 1 : 0;
  state.SetLabel(last.text.trimmed().toStdString());
}

void BM_TranslateSpanishCrop(benchmark::State& state) {
  run(state, kSpanish);
}
void BM_TranslateTraditionalChineseCrop(benchmark::State& state) {
  run(state, kTraditional);
}

BENCHMARK(BM_TranslateSpanishCrop)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TranslateTraditionalChineseCrop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace
