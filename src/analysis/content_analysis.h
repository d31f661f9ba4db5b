#pragma once

#include "analysis/highlighted_code.h"
#include "analysis/quick_paste_code_language.h"
#include "analysis/sensitive_content_match.h"
#include "analysis/sensitive_content_reveal_state.h"
#include "model/content_enums.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <optional>

namespace olvu {

// What an analysis is about: the text (by digest), how it is stored and whether masking is
// on. The same text under another content type or masking setting is another analysis.
struct ContentAnalysisKey {
  QByteArray textDigest;
  ClipboardContentType contentType = ClipboardContentType::Text;
  bool maskingEnabled = false;

  static ContentAnalysisKey of(const QString& text, ClipboardContentType contentType,
                               bool maskingEnabled);
  friend bool operator==(const ContentAnalysisKey&, const ContentAnalysisKey&) = default;
};

inline size_t qHash(const ContentAnalysisKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.textDigest, int(key.contentType), key.maskingEnabled);
}

// What cards and previews know about a text so far.
struct ContentAnalysis {
  // True until the language and, with masking on, the sensitive spans are known.
  bool pending = true;
  bool maskingEnabled = false;
  std::optional<QuickPasteCodeLanguage> language;
  // The sensitive spans; always empty with masking off.
  SensitiveContentMatches sensitiveMatches;
  // True while the code is being highlighted.
  bool highlightPending = false;
  // The highlighted code, once ready. A text with sensitive spans under masking is never
  // highlighted: the highlighting would carry the spans in clear.
  std::optional<HighlightedCode> highlightedCode;

  // The text a view may draw: the text itself with masking off; with masking on its masked
  // form, and nothing at all while the spans are not known yet.
  std::optional<QString> displayText(const QString& text,
                                     const SensitiveContentRevealRanges& revealedRanges) const;
};

} // namespace olvu
