#include "platform/linux/tesseract_library.h"

#include <QDebug>

#include <dlfcn.h>

#include <optional>

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libtesseract.so.5";

// Debian's Tesseract splits parts of each recognition over OpenMP threads that spin while
// they wait. Recognitions already run on several of our own workers at once, and on a busy
// machine the spinning threads slowed one recognition from a fifth of a second to a minute,
// so OpenMP parallel regions are switched off (a process-wide setting of libgomp, which
// Tesseract loads; looked up so that a build without OpenMP needs nothing).
void disableOpenMpParallelism(void* library) {
  using SetMaxActiveLevels = void (*)(int);
  if (auto set = reinterpret_cast<SetMaxActiveLevels>(dlsym(library, "omp_set_max_active_levels")))
    set(0);
}

template <typename Function> bool bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) qWarning("Tesseract has no %s", name);
  return function != nullptr;
}

std::optional<TesseractLibrary> open() {
  // Never closed: the threads' engines live until their threads end.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    qWarning("Text recognition is unavailable: %s", dlerror());
    return std::nullopt;
  }
  TesseractLibrary l{};
  // Leptonica's functions come from Tesseract's own dependencies.
  const bool complete =
      bind(library, "TessBaseAPICreate", l.create) &&
      bind(library, "TessBaseAPIDelete", l.destroy) && bind(library, "TessBaseAPIInit4", l.init) &&
      bind(library, "TessBaseAPISetPageSegMode", l.setPageSegMode) &&
      bind(library, "TessBaseAPISetImage", l.setImage) &&
      bind(library, "TessBaseAPISetImage2", l.setPix) &&
      bind(library, "TessBaseAPIRecognize", l.recognize) &&
      bind(library, "TessBaseAPIGetIterator", l.iterator) &&
      bind(library, "TessBaseAPIClear", l.clear) &&
      bind(library, "TessMonitorCreate", l.monitorCreate) &&
      bind(library, "TessMonitorDelete", l.monitorDelete) &&
      bind(library, "TessMonitorSetCancelFunc", l.monitorSetCancel) &&
      bind(library, "TessMonitorSetDeadlineMSecs", l.monitorSetDeadline) &&
      bind(library, "TessResultIteratorDelete", l.iteratorDelete) &&
      bind(library, "TessResultIteratorGetPageIterator", l.pageIterator) &&
      bind(library, "TessPageIteratorIsAtBeginningOf", l.isAtBeginningOf) &&
      bind(library, "TessPageIteratorBoundingBox", l.boundingBox) &&
      bind(library, "TessResultIteratorGetUTF8Text", l.text) &&
      bind(library, "TessResultIteratorConfidence", l.confidence) &&
      bind(library, "TessResultIteratorNext", l.next) &&
      bind(library, "TessDeleteText", l.deleteText) && bind(library, "pixCreate", l.createPix) &&
      bind(library, "pixGetData", l.pixData) && bind(library, "pixGetWpl", l.pixWordsPerLine) &&
      bind(library, "pixDestroy", l.destroyPix);
  if (!complete) return std::nullopt;
  disableOpenMpParallelism(library);
  return l;
}

} // namespace

const TesseractLibrary* TesseractLibrary::get() {
  static const std::optional<TesseractLibrary> library = open();
  return library ? &*library : nullptr;
}

bool TesseractLibrary::isOpen() {
  void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

} // namespace olvu
