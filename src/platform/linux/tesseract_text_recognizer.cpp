#include "platform/linux/tesseract_text_recognizer.h"

#include "foundation/clock.h"
#include "foundation/quit_signal.h"
#include "foundation/thread_cpu_time.h"
#include "platform/linux/recognized_line_assembly.h"
#include "platform/linux/tesseract_languages.h"
#include "platform/linux/tesseract_library.h"
#include "platform/recognition_engine_pool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace olvu {

namespace {

QString defaultTessdataFolder() {
  const QString fromEnvironment = qEnvironmentVariable("TESSDATA_PREFIX");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

// Engines start with the Chinese models in a large part of a second, so they are kept
// between recognitions; but with about 54 MB each they go soon after the last one.
constexpr std::chrono::milliseconds kEngineIdleRelease{std::chrono::seconds(10)};

// Every recogniser of the process shares one set of engines.
RecognitionEnginePool& engines() {
  // Never destroyed: a recognition a quit left running may still hold an engine.
  static RecognitionEnginePool* pool =
      new RecognitionEnginePool(Clock::system(), kEngineIdleRelease);
  return *pool;
}

RecognitionEnginePool::Engine startEngine(const TesseractLibrary& tess, const QString& folderPath,
                                          const QString& languageList, bool dictionaries) {
  RecognitionEnginePool::Engine engine(tess.create(), tess.destroy);
  std::vector<QByteArray> names{"debug_file"};
  std::vector<QByteArray> values{"/dev/null"};
  if (!dictionaries) {
    // Without the word lists the LSTM decoder reads characters as it sees them.
    for (const char* name : {"load_system_dawg", "load_freq_dawg", "load_unambig_dawg",
                             "load_punc_dawg", "load_number_dawg", "load_bigram_dawg"}) {
      names.emplace_back(name);
      values.emplace_back("0");
    }
  }
  std::vector<char*> nameList, valueList;
  for (size_t i = 0; i < names.size(); ++i) {
    nameList.push_back(names[i].data());
    valueList.push_back(values[i].data());
  }
  auto* const api = static_cast<TessBaseAPI*>(engine.get());
  const QByteArray folder = QFile::encodeName(folderPath);
  const QByteArray languages = languageList.toLatin1();
  if (tess.init(api, folder.constData(), languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr,
                0, nameList.data(), valueList.data(), nameList.size(), false) != 0) {
    return nullptr;
  }
  tess.setPageSegMode(api, tesseract::PSM_AUTO);
  return engine;
}

// Waits while another recognition uses the engine of these settings.
RecognitionEnginePool::Lease engineFor(const TesseractLibrary& tess, const QString& folder,
                                       const QString& languages, bool dictionaries) {
  const QString key =
      QStringList{folder, languages, QString::number(dictionaries ? 1 : 0)}.join(u'\n');
  return engines().acquire(key, [&] { return startEngine(tess, folder, languages, dictionaries); });
}

// Tesseract reads 8-bit grey or packed RGB; anything else is converted once here.
QImage engineInput(const QImage& image) {
  if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGB888)
    return image;
  if (image.isGrayscale()) return image.convertToFormat(QImage::Format_Grayscale8);
  // Transparent pixels are read against white, as they would be shown.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
  }
  return image.convertToFormat(QImage::Format_RGB888);
}

// Hands the image to the engine, which keeps its own copy. Tesseract holds colour as 32-bit
// pixels, so a 32-bit image of ours fills that buffer directly (red, green, blue and a zero
// byte, as Tesseract fills it from packed RGB) instead of going through a packed copy first:
// for a 4800x3600 variant, 52 MB less while the engine takes it.
void setEngineImage(const TesseractLibrary& tess, TessBaseAPI* engine, const QImage& image) {
  if (image.format() == QImage::Format_RGB32 && !image.isGrayscale()) {
    Pix* pix = tess.createPix(image.width(), image.height(), 32);
    if (pix != nullptr) {
      l_uint32* const data = tess.pixData(pix);
      const l_int32 wordsPerLine = tess.pixWordsPerLine(pix);
      for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        l_uint32* out = data + static_cast<qsizetype>(y) * wordsPerLine;
        for (int x = 0; x < image.width(); ++x) {
          out[x] = (static_cast<l_uint32>(qRed(in[x])) << L_RED_SHIFT) |
                   (static_cast<l_uint32>(qGreen(in[x])) << L_GREEN_SHIFT) |
                   (static_cast<l_uint32>(qBlue(in[x])) << L_BLUE_SHIFT);
        }
      }
      tess.setPix(engine, pix);
      tess.destroyPix(&pix);
      return;
    }
  }
  const QImage input = engineInput(image);
  tess.setImage(engine, input.constBits(), input.width(), input.height(),
                input.format() == QImage::Format_Grayscale8 ? 1 : 3,
                static_cast<int>(input.bytesPerLine()));
}

// When a recognition on this thread gives up: at a quit, or once the thread's processor time
// reaches `processorLimit`. Tesseract asks at every word, on the recognising thread (its
// parallel regions are off).
struct RecognitionStop {
  std::chrono::microseconds processorLimit;

  static bool reached(void* stop, int /*words*/) {
    return QuitSignal::raised() ||
           threadCpuTime() >= static_cast<const RecognitionStop*>(stop)->processorLimit;
  }
};

// The thread's processor time at which a recognition that started at `startedAt` has used
// `limit`.
std::chrono::microseconds processorLimitFrom(std::chrono::microseconds startedAt,
                                             std::chrono::milliseconds limit) {
  const std::chrono::microseconds room = std::chrono::microseconds::max() - startedAt;
  return limit >= std::chrono::duration_cast<std::chrono::milliseconds>(room)
             ? std::chrono::microseconds::max()
             : startedAt + limit;
}

QString takeText(const TesseractLibrary& tess, char* text) {
  QString result = QString::fromUtf8(text);
  tess.deleteText(text);
  return result;
}

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(QString tessdataFolder)
    : tessdataFolder_(tessdataFolder.isEmpty() ? defaultTessdataFolder()
                                               : std::move(tessdataFolder)) {
  const QStringList files =
      QDir(tessdataFolder_).entryList({QStringLiteral("*.traineddata")}, QDir::Files);
  for (const QString& file : files)
    installedModels_.insert(QFileInfo(file).completeBaseName());
  // Made here, on the thread that makes recognisers, rather than at a first recognition.
  engines();
}

std::optional<std::vector<RecognizedTextLine>>
TesseractTextRecognizer::recognize(QImage image, const TextRecognitionRequest& request) const {
  if (image.isNull() || request.timeLimit.count() <= 0 || request.processorTimeLimit.count() <= 0)
    return std::nullopt;
  // The time limits count from this call: starting an engine and copying a large image in
  // take a good part of a second.
  QElapsedTimer sinceCall;
  sinceCall.start();
  RecognitionStop stop{processorLimitFrom(threadCpuTime(), request.processorTimeLimit)};
  const QString languages =
      tesseractLanguageString(request.languages, request.level, installedModels_);
  if (languages.isEmpty()) return std::nullopt;
  // The library opens here rather than at start (a few tens of milliseconds, once, on the
  // recognising thread).
  const TesseractLibrary* tess = TesseractLibrary::get();
  if (tess == nullptr) return std::nullopt;
  const RecognitionEnginePool::Lease lease =
      engineFor(*tess, tessdataFolder_, languages, request.usesLanguageCorrection);
  auto* const engine = static_cast<TessBaseAPI*>(lease.engine());
  if (engine == nullptr) return std::nullopt;

  setEngineImage(*tess, engine, image);
  const int imageHeight = image.height();
  image = QImage(); // the engine has its own copy
  const std::chrono::milliseconds::rep left = request.timeLimit.count() - sinceCall.elapsed();
  if (left <= 0 || RecognitionStop::reached(&stop, 0)) {
    tess->clear(engine);
    return std::nullopt;
  }
  const std::unique_ptr<ETEXT_DESC, void (*)(ETEXT_DESC*)> monitor(tess->monitorCreate(),
                                                                   tess->monitorDelete);
  // A quit gives the recognition up at its next word: nothing of it is kept, and the item is
  // recognised again at the next start. So does running out of processor time.
  tess->monitorSetCancel(monitor.get(), &RecognitionStop::reached);
  tess->monitorSetCancelThis(monitor.get(), &stop);
  tess->monitorSetDeadline(
      monitor.get(), static_cast<int>(std::min<std::chrono::milliseconds::rep>(left, INT32_MAX)));
  if (tess->recognize(engine, monitor.get()) != 0) {
    tess->clear(engine);
    return std::nullopt;
  }

  const double minimumHeight = request.minimumTextHeight * imageHeight;
  std::vector<RecognizedTextLine> lines;
  std::vector<RecognizedWord> words;
  const auto flushLine = [&] {
    for (RecognizedTextLine& line : assembleRecognizedLines(words, minimumHeight))
      lines.push_back(std::move(line));
    words.clear();
  };
  const std::unique_ptr<TessResultIterator, void (*)(TessResultIterator*)> it(
      tess->iterator(engine), tess->iteratorDelete);
  if (it) {
    const TessPageIterator* page = tess->pageIterator(it.get());
    do {
      if (tess->isAtBeginningOf(page, tesseract::RIL_TEXTLINE)) flushLine();
      // No box: no word at this place (an empty block or line).
      int left = 0, top = 0, right = 0, bottom = 0;
      if (!tess->boundingBox(page, tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
      char* text = tess->text(it.get(), tesseract::RIL_WORD);
      if (text == nullptr) continue;
      words.push_back({takeText(*tess, text), QRectF(left, top, right - left, bottom - top),
                       tess->confidence(it.get(), tesseract::RIL_WORD)});
    } while (tess->next(it.get(), tesseract::RIL_WORD));
  }
  flushLine();
  tess->clear(engine);
  return lines;
}

} // namespace olvu
