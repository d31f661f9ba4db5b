#pragma once

#include "analysis/quick_paste_code_language.h"
#include "model/content_enums.h"

#include <QString>

#include <optional>

namespace olvu {

// Decides whether a text is source code and in which language. Conservative for prose:
// Markdown is never code, text not stored as code must span lines and show an obvious code
// token, and a language is named only on enough weighted evidence. Pure and thread-safe; the
// expressions are compiled once per process.
class QuickPasteCodeLanguageDetector {
public:
  // Texts longer than this many UTF-8 bytes (after trimming) are never examined, which bounds
  // the searches on huge clipboard texts.
  static constexpr qsizetype maximumUtf8Bytes = 204'800;

  static std::optional<QuickPasteCodeLanguage> detectLanguage(const QString& text,
                                                              ClipboardContentType contentType);
  // The language with that key, if it is one of the eleven supported.
  static std::optional<QuickPasteCodeLanguage> language(const QString& id);
};

} // namespace olvu
