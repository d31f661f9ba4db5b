#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// An on-device language model that can rewrite a translation. None exists on this platform's
// packages; the interface keeps the step in place for one that does.
class LanguageModel {
public:
  virtual ~LanguageModel() = default;
  virtual bool isAvailable() const = 0;
  struct Options {
    bool greedy = true;
    double temperature = 0.2;
    int maximumResponseTokens = 180;
  };
  // One fresh session per call; `done` gets the answer, none on failure, on the caller's thread.
  virtual void respond(const QString& instructions, const QString& prompt, const Options& options,
                       std::function<void(std::optional<QString>)> done) = 0;
};

namespace ScreenshotTranslationPolish {

QString instructions();
QString prompt(const QString& sourceText, const QString& translatedText,
               const QString& targetLanguageIdentifier);
// The answer trimmed of white space, then of surrounding quote marks; none when empty.
std::optional<QString> cleanedResponse(const QString& response);
// Asks the model (none or unavailable: answers none at once).
void polishedText(LanguageModel* model, const QString& sourceText, const QString& translatedText,
                  const QString& targetLanguageIdentifier,
                  std::function<void(std::optional<QString>)> done);

} // namespace ScreenshotTranslationPolish
} // namespace olvu
