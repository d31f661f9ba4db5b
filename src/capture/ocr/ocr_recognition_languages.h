#pragma once

#include <QStringList>

namespace olvu {

// The recognition languages the recogniser supports, in their fallback order.
const QStringList& supportedRecognitionLanguages();

// The recognition languages for the user's preferred languages (most preferred first):
// each preference mapped to a supported language (Chinese by script or region, any other
// by its language code; unsupported ones dropped, repeats kept), followed by every
// supported language not yet listed, in the supported order.
QStringList recognitionLanguages(const QStringList& preferredLanguages);

} // namespace olvu
