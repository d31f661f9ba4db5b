#include "platform/linux/tesseract_text_recognizer.h"

#include "foundation/quit_signal.h"
#include "platform/linux/recognized_line_assembly.h"
#include "platform/linux/tesseract_languages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <leptonica/allheaders.h>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace olvu {

namespace {

QString defaultTessdataFolder() {
  const QString fromEnvironment = qEnvironmentVariable("TESSDATA_PREFIX");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

struct EngineKey {
  QString folder;
  QString languages;
  bool dictionaries;
  bool operator==(const EngineKey&) const = default;
};

size_t qHash(const EngineKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.folder, key.languages, key.dictionaries);
}

using EngineCache = QHash<EngineKey, std::shared_ptr<tesseract::TessBaseAPI>>;

// Engines are not thread-safe; each thread starts and keeps its own.
EngineCache& threadEngines() {
  thread_local EngineCache engines;
  return engines;
}

tesseract::TessBaseAPI* engineFor(const EngineKey& key) {
  EngineCache& engines = threadEngines();
  if (auto found = engines.find(key); found != engines.end()) return found->get();
  auto engine = std::make_shared<tesseract::TessBaseAPI>();
  std::vector<std::string> names{"debug_file"};
  std::vector<std::string> values{"/dev/null"};
  if (!key.dictionaries) {
    // Without the word lists the LSTM decoder reads characters as it sees them.
    for (const char* name : {"load_system_dawg", "load_freq_dawg", "load_unambig_dawg",
                             "load_punc_dawg", "load_number_dawg", "load_bigram_dawg"}) {
      names.emplace_back(name);
      values.emplace_back("0");
    }
  }
  const QByteArray folder = QFile::encodeName(key.folder);
  const QByteArray languages = key.languages.toLatin1();
  if (engine->Init(folder.constData(), languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                   &names, &values, false) != 0) {
    return nullptr;
  }
  engine->SetPageSegMode(tesseract::PSM_AUTO);
  engines.insert(key, engine);
  return engine.get();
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
void setEngineImage(tesseract::TessBaseAPI& engine, const QImage& image) {
  if (image.format() == QImage::Format_RGB32 && !image.isGrayscale()) {
    Pix* pix = pixCreate(image.width(), image.height(), 32);
    if (pix != nullptr) {
      l_uint32* const data = pixGetData(pix);
      const l_int32 wordsPerLine = pixGetWpl(pix);
      for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        l_uint32* out = data + static_cast<qsizetype>(y) * wordsPerLine;
        for (int x = 0; x < image.width(); ++x) {
          out[x] = (static_cast<l_uint32>(qRed(in[x])) << L_RED_SHIFT) |
                   (static_cast<l_uint32>(qGreen(in[x])) << L_GREEN_SHIFT) |
                   (static_cast<l_uint32>(qBlue(in[x])) << L_BLUE_SHIFT);
        }
      }
      engine.SetImage(pix);
      pixDestroy(&pix);
      return;
    }
  }
  const QImage input = engineInput(image);
  engine.SetImage(input.constBits(), input.width(), input.height(),
                  input.format() == QImage::Format_Grayscale8 ? 1 : 3,
                  static_cast<int>(input.bytesPerLine()));
}

QString takeText(char* text) {
  QString result = QString::fromUtf8(text);
  delete[] text;
  return result;
}

// Debian's Tesseract splits parts of each recognition over OpenMP threads that spin while
// they wait. Recognitions already run on several of our own workers at once, and on a busy
// machine the spinning threads slowed one recognition from a fifth of a second to a minute,
// so OpenMP parallel regions are switched off (a process-wide setting of libgomp, which
// Tesseract loads; looked up so that a build without OpenMP needs nothing).
void disableOpenMpParallelism() {
  static std::once_flag once;
  std::call_once(once, [] {
    using SetMaxActiveLevels = void (*)(int);
    if (auto set =
            reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
      set(0);
  });
}

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(QString tessdataFolder)
    : tessdataFolder_(tessdataFolder.isEmpty() ? defaultTessdataFolder()
                                               : std::move(tessdataFolder)) {
  disableOpenMpParallelism();
  const QStringList files =
      QDir(tessdataFolder_).entryList({QStringLiteral("*.traineddata")}, QDir::Files);
  for (const QString& file : files)
    installedModels_.insert(QFileInfo(file).completeBaseName());
}

std::optional<std::vector<RecognizedTextLine>>
TesseractTextRecognizer::recognize(QImage image, const TextRecognitionRequest& request) const {
  if (image.isNull() || request.timeLimit.count() <= 0) return std::nullopt;
  // The time limit counts from this call: starting an engine and copying a large image in
  // take a good part of a second.
  QElapsedTimer sinceCall;
  sinceCall.start();
  const QString languages =
      tesseractLanguageString(request.languages, request.level, installedModels_);
  if (languages.isEmpty()) return std::nullopt;
  tesseract::TessBaseAPI* engine =
      engineFor({tessdataFolder_, languages, request.usesLanguageCorrection});
  if (engine == nullptr) return std::nullopt;

  setEngineImage(*engine, image);
  const int imageHeight = image.height();
  image = QImage(); // the engine has its own copy
  const std::chrono::milliseconds::rep left = request.timeLimit.count() - sinceCall.elapsed();
  if (left <= 0) {
    engine->Clear();
    return std::nullopt;
  }
  tesseract::ETEXT_DESC monitor;
  // A quit gives the recognition up at its next word: nothing of it is kept, and the item is
  // recognised again at the next start.
  monitor.cancel = [](void*, int) { return QuitSignal::raised(); };
  monitor.set_deadline_msecs(
      static_cast<int32_t>(std::min<std::chrono::milliseconds::rep>(left, INT32_MAX)));
  if (engine->Recognize(&monitor) != 0) {
    engine->Clear();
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
  std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
  if (it) {
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) flushLine();
      if (it->Empty(tesseract::RIL_WORD)) continue;
      int left = 0, top = 0, right = 0, bottom = 0;
      it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
      words.push_back({takeText(it->GetUTF8Text(tesseract::RIL_WORD)),
                       QRectF(left, top, right - left, bottom - top),
                       it->Confidence(tesseract::RIL_WORD)});
    } while (it->Next(tesseract::RIL_WORD));
  }
  flushLine();
  engine->Clear();
  return lines;
}

} // namespace olvu
