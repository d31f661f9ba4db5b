#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace olvu {

// A byte range of the text that goes to the engine as one paragraph.
struct CodeChunk {
  size_t start;
  size_t end;
};

// A token the engine found: a byte range of the whole text and the index of its element in
// the element names the engine was made with, or CodeTokenEngine::kPlainElement.
struct CodeToken {
  size_t start;
  size_t end;
  int element;
};

// The tokenising engine behind code highlighting (GNU source-highlight with its regex
// library). It lives in a module of its own, opened at the first highlighting, so that a
// process that never highlights code maps neither; only this interface crosses, hence
// nothing here but inline code.
//
// Not thread-safe: an engine keeps the parsed definitions and its matching state.
class CodeTokenEngine {
public:
  static constexpr int kPlainElement = -1;

  virtual ~CodeTokenEngine() = default;

  // The folder of the definitions the engine's package ships (its environment variable and
  // settings file can move it).
  virtual std::string packageDefinitionsFolder() const = 0;

  // Replaces `tokens` with those of `chunks` of `bytes` (consecutive, in text order, lines
  // one after the other), in text order, by the definition `file` in `folder`, which is read
  // once and kept. False when the definition cannot be read or the engine fails on the text.
  virtual bool tokenize(const std::string& folder, const std::string& file,
                        const std::string& bytes, const std::vector<CodeChunk>& chunks,
                        std::vector<CodeToken>& tokens) = 0;
};

// The module's one export: a new engine that reports the elements `names[0..count)` by
// index, the owner deletes it.
using CreateCodeTokenEngine = CodeTokenEngine* (*)(const char* const* names, size_t count);
inline constexpr const char* kCodeTokenEngineModule = "libolvu-highlight.so";
inline constexpr const char* kCreateCodeTokenEngine = "olvu_create_code_token_engine";

} // namespace olvu
