#include "analysis/code_token_engine.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <map>
#include <mutex>
#include <type_traits>

namespace olvu {
namespace {

// Where the formatters of one call write: the tokens so far and the offset of the chunk the
// engine is working on.
struct TokenSink {
  std::vector<CodeToken>* tokens = nullptr;
  size_t chunkStart = 0;
};

// source-highlight hands each token to the formatter of its element, with the token's byte
// offset in the chunk it was given; ours records the range in the whole text and the
// element's index. Tokens arrive in text order.
class TokenFormatter final : public srchilite::Formatter {
public:
  TokenFormatter(TokenSink& sink, int element) : sink_(sink), element_(element) {}

  void format(const std::string& token, const srchilite::FormatterParams* params) override {
    if (token.empty() || params == nullptr || params->start < 0 || sink_.tokens == nullptr) return;
    const size_t start = sink_.chunkStart + size_t(params->start);
    sink_.tokens->push_back({start, start + token.size(), element_});
  }

private:
  TokenSink& sink_;
  int element_;
};

// source-highlight's definition parser keeps its state in globals, so definitions are read
// one at a time in the whole process, whichever engine asks.
std::mutex& definitionParserMutex() {
  static std::mutex mutex;
  return mutex;
}

class SourceHighlightEngine final : public CodeTokenEngine {
public:
  SourceHighlightEngine(const char* const* names, size_t count)
      : formatters_(srchilite::FormatterPtr(new TokenFormatter(sink_, kPlainElement))) {
    for (size_t i = 0; i < count; ++i) {
      formatters_.addFormatter(names[i],
                               srchilite::FormatterPtr(new TokenFormatter(sink_, int(i))));
    }
  }

  std::string packageDefinitionsFolder() const override {
    return srchilite::Settings::retrieveDataDir();
  }

  bool tokenize(const std::string& folder, const std::string& file, const std::string& bytes,
                const std::vector<CodeChunk>& chunks, std::vector<CodeToken>& tokens) override {
    tokens.clear();
    const srchilite::HighlightStatePtr definition = state(folder, file);
    if (!definition) return false;
    sink_.tokens = &tokens;
    bool done = true;
    try {
      srchilite::SourceHighlighter highlighter(definition);
      srchilite::FormatterParams params;
      highlighter.setFormatterManager(&formatters_);
      highlighter.setFormatterParams(&params);
      // Without this the engine joins tokens of one element and reports the end of the
      // joined text as its start.
      highlighter.setOptimize(false);
      for (const CodeChunk& chunk : chunks) {
        sink_.chunkStart = chunk.start;
        highlighter.highlightParagraph(bytes.substr(chunk.start, chunk.end - chunk.start));
      }
    } catch (...) {
      // A definition the engine cannot apply, or a pattern too costly for the regex engine.
      tokens.clear();
      done = false;
    }
    sink_.tokens = nullptr;
    return done;
  }

private:
  // The parsed definition, read at its first use; null (kept too) when it cannot be read.
  srchilite::HighlightStatePtr state(const std::string& folder, const std::string& file) {
    const std::string path = folder + '/' + file;
    if (const auto found = states_.find(path); found != states_.end()) return found->second;
    srchilite::HighlightStatePtr state;
    {
      const std::lock_guard lock(definitionParserMutex());
      try {
        state = definitions_.getHighlightState(folder, file);
      } catch (...) {
        state.reset();
      }
    }
    states_.emplace(path, state);
    return state;
  }

  TokenSink sink_;
  srchilite::RegexRuleFactory ruleFactory_;
  srchilite::LangDefManager definitions_{&ruleFactory_};
  std::map<std::string, srchilite::HighlightStatePtr> states_;
  srchilite::FormatterManager formatters_;
};

} // namespace
} // namespace olvu

extern "C" __attribute__((visibility("default"))) olvu::CodeTokenEngine*
olvu_create_code_token_engine(const char* const* names, size_t count) {
  try {
    return new olvu::SourceHighlightEngine(names, count);
  } catch (...) {
    return nullptr;
  }
}

static_assert(
    std::is_same_v<decltype(&olvu_create_code_token_engine), olvu::CreateCodeTokenEngine>);
