#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace olvu::text {

// What a fold ignores. Options combine with `|`.
enum class FoldOption : unsigned {
  None = 0,
  CaseInsensitive = 1u << 0,      // full Unicode case folding ("Straße" and "STRASSE" agree)
  DiacriticInsensitive = 1u << 1, // combining marks removed ("é" -> "e")
  WidthInsensitive = 1u << 2,     // full-width Latin -> ASCII, half-width kana -> kana
};

constexpr FoldOption operator|(FoldOption a, FoldOption b) {
  return static_cast<FoldOption>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(FoldOption set, FoldOption option) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// The fold locale used when none is given: locale-neutral rules.
inline constexpr const char* kPosixFoldLocale = "en_US_POSIX";

// Folds the text so that texts differing only in what `options` ignores compare equal.
// The locale decides the language-specific rules (Turkish and Azerbaijani dotted and
// dotless i). The result is in NFC, so canonically equivalent inputs fold alike.
QString folded(const QString& text, FoldOption options, const QString& localeId = QString());

// The text of folded(composedNfc(text), options, localeId), handed to `sink` in consecutive
// pieces, each folded from about `sliceLength` UTF-16 units of the text or a little more:
// cuts fall only where composing and folding each side alone gives the same text (never
// inside a surrogate pair or before a mark that composes), so a large text is never folded
// in one piece. With DiacriticInsensitive the text is one piece. The default keeps each
// piece's copies (ICU's, the sink's UTF-8) under the size from which the process's allocator
// maps every block on its own (foundation/heap_return.h): a mapping, its page faults and its
// unmapping for each copy of each piece made a 100 MB text take minutes on a busy machine.
void forEachComposedFoldedSlice(QStringView text, FoldOption options, const QString& localeId,
                                const std::function<void(QStringView)>& sink,
                                qsizetype sliceLength = 16 * 1024);

// Whether the locale folds i by the Turkish and Azerbaijani rules.
bool isTurkicFoldLocale(const QString& localeId);

// The process's current locale identifier (ICU form, e.g. "zh_CN"), for folds "in the
// user's current locale".
QString currentFoldLocale();

} // namespace olvu::text
