#pragma once

#include "platform/text_recognizer.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace olvu {

// The Tesseract model ("chi_sim", "eng", ...) for a recognition-language tag, or an empty
// text for a tag without one.
QString tesseractModelName(const QString& languageTag);

// The "+"-joined model list Tesseract is started with for a request: the models of the
// request's languages in order, leaving out repeats, models that are not installed and
// every Han-script model (chi_sim, chi_tra, jpn) after the first; the first two for the
// accurate level, the first one for the fast level. With none left it is "eng" when that
// is installed, else empty.
QString tesseractLanguageString(const QStringList& languageTags, TextRecognitionLevel level,
                                const QSet<QString>& installedModels);

} // namespace olvu
