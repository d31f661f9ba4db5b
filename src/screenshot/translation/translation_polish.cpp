/*
 * Has a language model reword one direct translation and cleans its answer. `polishedText` sends
 * the fixed instructions with a prompt built for the snippet, then passes the answer through
 * `cleanedResponse`. When no usable text comes out, `done` gets no value and the choice of a
 * fallback is the caller's.
 */
#include "screenshot/translation/translation_polish.h"

namespace olvu::ScreenshotTranslationPolish {

QString instructions() {
  return QStringLiteral("You polish screenshot translation snippets.\n"
                        "Keep the original meaning and factual content.\n"
                        "Return only one polished translation in the target language.\n"
                        "Do not add explanations, quotes, markdown, labels, or alternatives.\n"
                        "Keep it concise enough to fit over the original screenshot text area.");
}

QString prompt(const QString& sourceText, const QString& translatedText,
               const QString& targetLanguageIdentifier) {
  return QStringLiteral("Target language: ") + targetLanguageIdentifier +
         QStringLiteral("\nOriginal text:\n") + sourceText +
         QStringLiteral("\n\nDirect translation:\n") + translatedText;
}

// An answer of `"Say 'hi' now"` with a line break after it becomes `Say 'hi' now`. One made only
// of quotes and spaces gives no value.
std::optional<QString> cleanedResponse(const QString& response) {
  static const QString quotes = QStringLiteral("\"\u201C\u201D'\u2018\u2019");
  // White space and quote marks at the ends, in any mix; quotes inside stay.
  const auto outer = [](QChar c) { return c.isSpace() || quotes.contains(c); };
  const QString& text0 = response;
  qsizetype begin = 0, end = text0.size();
  while (begin < end && outer(text0[begin]))
    ++begin;
  // Stops at `begin`, so an answer with nothing to keep leaves an empty range, not a negative
  // length.
  while (end > begin && outer(text0[end - 1]))
    --end;
  const QString text = text0.mid(begin, end - begin);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

void polishedText(LanguageModel* model, const QString& sourceText, const QString& translatedText,
                  const QString& targetLanguageIdentifier,
                  std::function<void(std::optional<QString>)> done) {
  // Without a usable model `done` runs before this function returns, so callers must have their
  // state ready before the call.
  if (!model || !model->isAvailable()) {
    done(std::nullopt);
    return;
  }
  model->respond(instructions(), prompt(sourceText, translatedText, targetLanguageIdentifier), {},
                 [done](std::optional<QString> answer) {
                   // No answer and an answer that is empty once cleaned look the same to the
                   // caller.
                   done(answer ? cleanedResponse(*answer) : std::nullopt);
                 });
}

} // namespace olvu::ScreenshotTranslationPolish
