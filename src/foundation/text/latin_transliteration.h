#pragma once

#include <QString>

namespace olvu::text {

// Transliterates any script to Latin letters. Chinese characters become pinyin syllables
// with tone marks, separated by spaces ("中文" -> "zhōng wén"); Latin text is unchanged.
// Thread-safe.
QString transliteratedToLatin(const QString& text);

// Removes combining marks (tone marks, accents): "zhōng wén" -> "zhong wen". The result is
// in NFC.
QString strippedCombiningMarks(const QString& text);

} // namespace olvu::text
