#pragma once

#include <tesseract/capi.h>

#include <leptonica/allheaders.h>

namespace olvu {

// Tesseract and Leptonica opened at the first recognition rather than linked: with their own
// libraries (network, TLS, archive and image codecs) they come to about 6 MB of resident pages
// in every process that maps them, and most sessions recognise nothing in their first minutes.
// Only their C interfaces are used, each entry point looked up once.
struct TesseractLibrary {
  decltype(&TessBaseAPICreate) create;
  decltype(&TessBaseAPIDelete) destroy;
  decltype(&TessBaseAPIInit4) init;
  decltype(&TessBaseAPISetPageSegMode) setPageSegMode;
  decltype(&TessBaseAPISetImage) setImage;
  decltype(&TessBaseAPISetImage2) setPix;
  decltype(&TessBaseAPIRecognize) recognize;
  decltype(&TessBaseAPIGetIterator) iterator;
  decltype(&TessBaseAPIClear) clear;
  decltype(&TessMonitorCreate) monitorCreate;
  decltype(&TessMonitorDelete) monitorDelete;
  decltype(&TessMonitorSetCancelFunc) monitorSetCancel;
  decltype(&TessMonitorSetDeadlineMSecs) monitorSetDeadline;
  decltype(&TessResultIteratorDelete) iteratorDelete;
  decltype(&TessResultIteratorGetPageIterator) pageIterator;
  decltype(&TessPageIteratorIsAtBeginningOf) isAtBeginningOf;
  decltype(&TessPageIteratorBoundingBox) boundingBox;
  decltype(&TessResultIteratorGetUTF8Text) text;
  decltype(&TessResultIteratorConfidence) confidence;
  decltype(&TessResultIteratorNext) next;
  decltype(&TessDeleteText) deleteText;
  decltype(&::pixCreate) createPix;
  decltype(&::pixGetData) pixData;
  decltype(&::pixGetWpl) pixWordsPerLine;
  decltype(&::pixDestroy) destroyPix;

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks an entry point (then nothing is recognised, as with a missing model).
  static const TesseractLibrary* get();
  // Whether the process has the engine's library open, whoever opened it.
  static bool isOpen();
};

} // namespace olvu
