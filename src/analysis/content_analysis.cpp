/*
 * Builds the key that identifies an analysis and decides which form of a text a view may draw.
 */
#include "analysis/content_analysis.h"

#include "analysis/sensitive_content_masking_policy.h"

#include <QCryptographicHash>

namespace olvu {

ContentAnalysisKey ContentAnalysisKey::of(const QString& text, ClipboardContentType contentType,
                                          bool maskingEnabled) {
  // Views the UTF-16 units in place, two bytes each, so "abc" is hashed as 6 bytes without a
  // conversion or copy.
  const QByteArrayView bytes(reinterpret_cast<const char*>(text.utf16()),
                             text.size() * qsizetype(sizeof(char16_t)));
  return {QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), contentType, maskingEnabled};
}

std::optional<QString>
ContentAnalysis::displayText(const QString& text,
                             const SensitiveContentRevealRanges& revealedRanges) const {
  // Tested before `pending`: with masking off the text shows at once, even while its language is
  // still being detected.
  if (!maskingEnabled) return text;
  if (pending) return std::nullopt;
  return SensitiveContentMaskingPolicy::maskedString(text, true, sensitiveMatches, revealedRanges);
}

} // namespace olvu
