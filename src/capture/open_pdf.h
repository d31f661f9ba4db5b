#pragma once

#include "capture/pdf_document.h"

#include <QtGlobal>

#include <memory>

class QString;

namespace olvu {

// A PDF document loaded from a regular file of at most `maxBytes`, read into memory first so
// the checked file is the one parsed. Nothing when the file is not a readable regular file,
// is larger, does not load as a PDF or the PDF module is missing.
std::unique_ptr<PdfDocument> openBoundedPdf(const QString& path, qint64 maxBytes);

// A PDF document read from a readable file of any size as its pages are asked for; nothing
// when it is not one or the PDF module is missing.
std::unique_ptr<PdfDocument> openPdfFile(const QString& path);

} // namespace olvu
