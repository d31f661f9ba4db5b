#pragma once

#include <tesseract/capi.h>

#include <leptonica/allheaders.h>

namespace olvu {

// The Tesseract and Leptonica functions the program uses, as (member, name).
#define OLVU_TESSERACT_FUNCTIONS(X)                                                                \
  X(create, TessBaseAPICreate)                                                                     \
  X(destroy, TessBaseAPIDelete)                                                                    \
  X(init, TessBaseAPIInit4)                                                                        \
  X(setPageSegMode, TessBaseAPISetPageSegMode)                                                     \
  X(setImage, TessBaseAPISetImage)                                                                 \
  X(setPix, TessBaseAPISetImage2)                                                                  \
  X(recognize, TessBaseAPIRecognize)                                                               \
  X(iterator, TessBaseAPIGetIterator)                                                              \
  X(clear, TessBaseAPIClear)                                                                       \
  X(monitorCreate, TessMonitorCreate)                                                              \
  X(monitorDelete, TessMonitorDelete)                                                              \
  X(monitorSetCancel, TessMonitorSetCancelFunc)                                                    \
  X(monitorSetCancelThis, TessMonitorSetCancelThis)                                                \
  X(monitorSetDeadline, TessMonitorSetDeadlineMSecs)                                               \
  X(iteratorDelete, TessResultIteratorDelete)                                                      \
  X(pageIterator, TessResultIteratorGetPageIterator)                                               \
  X(isAtBeginningOf, TessPageIteratorIsAtBeginningOf)                                              \
  X(boundingBox, TessPageIteratorBoundingBox)                                                      \
  X(text, TessResultIteratorGetUTF8Text)                                                           \
  X(confidence, TessResultIteratorConfidence)                                                      \
  X(next, TessResultIteratorNext)                                                                  \
  X(deleteText, TessDeleteText)                                                                    \
  X(createPix, pixCreate)                                                                          \
  X(pixData, pixGetData)                                                                           \
  X(pixWordsPerLine, pixGetWpl)                                                                    \
  X(destroyPix, pixDestroy)

// Tesseract and Leptonica opened at the first recognition rather than linked: with their own
// libraries (network, TLS, archive and image codecs) they come to about 6 MB of resident pages
// in every process that maps them, and most sessions recognise nothing in their first minutes.
// Only their C interfaces are used, each entry point looked up once.
struct TesseractLibrary {
#define OLVU_TESSERACT_MEMBER(member, name) decltype(&::name) member;
  OLVU_TESSERACT_FUNCTIONS(OLVU_TESSERACT_MEMBER)
#undef OLVU_TESSERACT_MEMBER

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks an entry point (then nothing is recognised, as with a missing model).
  static const TesseractLibrary* get();
  // Whether the process has the engine's library open, whoever opened it.
  static bool isOpen();
};

} // namespace olvu
