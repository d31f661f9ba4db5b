#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace olvu {

// A language the identifier sees in a text: its code ("en", "zh-Hans", "zh-Hant", ...) and
// the percentage of the text in it.
struct IdentifiedLanguage {
  std::string code;
  int percent = 0;
};

// The statistical language identifier (CLD2). It lives in a module of its own, opened at the
// first identification, so that a process that translates nothing maps none of its tables;
// only this interface crosses, hence nothing here but inline code.
class LanguageIdentifier {
public:
  virtual ~LanguageIdentifier() = default;
  // Up to three languages of the UTF-8 text, the most likely first; none it cannot tell.
  // Safe from any thread.
  virtual std::vector<IdentifiedLanguage> languages(const char* utf8, size_t size) const = 0;
};

// The module's one export: the identifier, owned by the module and kept for the process.
using LanguageIdentifierInstance = const LanguageIdentifier* (*)();
inline constexpr const char* kLanguageIdentifierModule = "libolvu-langid.so";
inline constexpr const char* kLanguageIdentifierInstance = "olvu_language_identifier";

} // namespace olvu
