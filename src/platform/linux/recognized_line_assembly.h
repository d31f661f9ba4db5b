#pragma once

#include "platform/text_recognizer.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace olvu {

// One word as Tesseract reads it, with its confidence (0 to 100).
struct RecognizedWord {
  QString text;
  QRectF rect;
  float confidence = 0;
};

// Words below this confidence are mostly noise read into photos and textures; they are
// dropped before a line is built so that they never raise a reading's score.
inline constexpr float kMinimumWordConfidence = 50.0f;

// Joins the words of a line. Chinese and Japanese are written without spaces, and
// Tesseract splits such lines into arbitrary "words", so no space goes between two words
// that meet with such characters; every other pair of words gets one space.
QString joinRecognizedWords(const std::vector<QString>& words);

// The lines made of the words of one Tesseract text line that are confident enough and not
// blank. Tesseract runs text that shares a baseline into one line even across columns, so
// the line is split where the gap between two words exceeds three times their height.
// Lines shorter than `minimumHeight` pixels are left out.
std::vector<RecognizedTextLine> assembleRecognizedLines(const std::vector<RecognizedWord>& words,
                                                        double minimumHeight);

} // namespace olvu
