#pragma once

#include "analysis/highlighted_code.h"

#include <QString>

#include <memory>
#include <optional>

namespace olvu {

// Colours code with GNU source-highlight and sets it in the code preview style
// (CodePreviewStyle): one fixed light colour table, the 16 px monospaced font and the line
// spacing on every character. The engine's module (CodeTokenEngine) is opened by the first
// highlighting, on the calling thread; making a highlighter opens nothing.
//
// Not thread-safe: the engine keeps the parsed definitions and its matching state in the
// object. One serial worker owns the one instance (the analysis service's) and creates, uses
// and destroys it there; results travel back as plain `HighlightedCode` values. The first
// call for a language reads and parses its definition; later calls reuse it. Nothing else is
// kept between calls.
class QuickPasteSyntaxHighlighter {
public:
  // The same limit as language detection: longer code is shown plain.
  static constexpr qsizetype kMaximumUtf8Bytes = 204'800;

  QuickPasteSyntaxHighlighter();
  ~QuickPasteSyntaxHighlighter();
  QuickPasteSyntaxHighlighter(const QuickPasteSyntaxHighlighter&) = delete;
  QuickPasteSyntaxHighlighter& operator=(const QuickPasteSyntaxHighlighter&) = delete;

  // `languageKey` is a detected language's id ("swift", "json", "javascript", "typescript",
  // "html", "css", "python", "bash", "yaml", "java", "rust"). None when the code is longer
  // than kMaximumUtf8Bytes in UTF-8, the key is unknown, or its definition is missing or
  // fails; empty code gives an empty value without formats.
  std::optional<HighlightedCode> highlightedCode(const QString& code, const QString& languageKey);

private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

} // namespace olvu
