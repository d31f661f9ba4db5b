#include "analysis/quick_paste_syntax_highlighter.h"

#include "analysis/code_highlight_palette.h"
#include "analysis/code_language_definitions.h"
#include "analysis/code_preview_style.h"
#include "analysis/utf8_positions.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <QHash>

#include <map>
#include <mutex>

namespace olvu {
namespace {

// A token as the engine reports it: a byte range of the UTF-8 text and its colour.
struct ByteRun {
  qsizetype start;
  qsizetype end;
  QRgb color;
};

// Where the formatters of one call write: the runs so far and the offset of the text the
// engine is working on.
struct RunSink {
  std::vector<ByteRun> runs;
  qsizetype pieceStart = 0;
};

// source-highlight hands each token to the formatter of its element, with the token's byte
// offset in the text it was given; ours records the range in the whole text and the
// element's colour. Tokens arrive in text order.
class RunFormatter final : public srchilite::Formatter {
public:
  RunFormatter(RunSink& sink, QRgb color) : sink_(sink), color_(color) {}

  void format(const std::string& token, const srchilite::FormatterParams* params) override {
    if (token.empty() || params == nullptr || params->start < 0) return;
    const qsizetype start = sink_.pieceStart + params->start;
    sink_.runs.push_back({start, start + qsizetype(token.size()), color_});
  }

private:
  RunSink& sink_;
  QRgb color_;
};

srchilite::FormatterPtr formatterFor(RunSink& sink, const QColor& color) {
  return srchilite::FormatterPtr(new RunFormatter(sink, color.rgb()));
}

// source-highlight's definition parser keeps its state in globals, so definitions are read
// one at a time in the whole process, whichever highlighter asks.
std::mutex& definitionParserMutex() {
  static std::mutex mutex;
  return mutex;
}

// The engine searches every rule from the current token to the end of the line, so a line
// costs about its token count times its length: a 200 KB minified line took 4.4 s in 1 KB
// pieces and 1.2 s in 256-byte ones; and a 2 KB word already exceeds the regex engine's
// complexity bound (the whole call fails). Long lines therefore go to the engine in pieces of
// at most kLongestEnginePiece bytes, and the lines of minified code (past
// kMinifiedLineLength) in pieces of kMinifiedEnginePiece bytes: 0.4 s for the 200 KB line.
// A piece is cut after a blank or a separator in its last part when there is one (minified
// code has many separators), else at a character boundary. A token across a cut may be
// coloured as two; ordinary code lines are shorter than a piece.
constexpr size_t kLongestEnginePiece = 256;
constexpr size_t kMinifiedLineLength = 1024;
constexpr size_t kMinifiedEnginePiece = 32;

bool isCutAfter(char c, bool minified) {
  switch (c) {
  case ' ':
  case '\t':
  case ';':
  case ',':
  case '{':
  case '}':
  case '(':
  case ')':
    return true;
  // Operators between the words of minified code.
  case '=':
  case ':':
  case '.':
  case '|':
  case '&':
  case '?':
  case '[':
  case ']':
    return minified;
  default:
    return false;
  }
}

size_t enginePieceEnd(const std::string& bytes, size_t start, size_t lineLength, size_t lineEnd) {
  const bool minified = lineLength > kMinifiedLineLength;
  const size_t longest = minified ? kMinifiedEnginePiece : kLongestEnginePiece;
  if (lineEnd - start <= longest) return lineEnd;
  size_t end = start + longest;
  const size_t lookBack = minified ? longest / 2 : longest / 4;
  for (size_t cut = end; cut > end - lookBack; --cut) {
    if (isCutAfter(bytes[cut - 1], minified)) return cut;
  }
  while ((static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80)
    --end;
  return end;
}

// The final ranges: every character covered, gaps in plain text, neighbours of one colour
// joined. A token edge inside a multi-byte character moves to that character's start.
QList<QTextLayout::FormatRange> formatRanges(const std::vector<ByteRun>& runs,
                                             const Utf8Positions& positions) {
  QList<QTextLayout::FormatRange> ranges;
  QList<QRgb> colors; // beside `ranges`
  QHash<QRgb, QTextCharFormat> formats;
  const auto append = [&](qsizetype start, qsizetype end, QRgb rgb) {
    if (end <= start) return;
    if (!colors.isEmpty() && colors.last() == rgb) {
      ranges.last().length += int(end - start);
      return;
    }
    auto format = formats.find(rgb);
    if (format == formats.end())
      format = formats.insert(rgb, CodePreviewStyle::characterFormat(QColor::fromRgb(rgb)));
    ranges.append({int(start), int(end - start), *format});
    colors.append(rgb);
  };
  const QRgb plain = CodeHighlightPalette::plainTextColor().rgb();
  qsizetype cursor = 0;
  for (const ByteRun& run : runs) {
    const qsizetype start = std::max(cursor, positions.utf16[size_t(run.start)]);
    const qsizetype end = std::max(start, positions.utf16[size_t(run.end)]);
    append(cursor, start, plain);
    append(start, end, run.color);
    cursor = end;
  }
  append(cursor, positions.utf16.back(), plain);
  return ranges;
}

} // namespace

struct QuickPasteSyntaxHighlighter::Engine {
  srchilite::RegexRuleFactory ruleFactory;
  srchilite::LangDefManager definitions{&ruleFactory};
  // Parsed definitions by language key; a null state marks a key that cannot be served.
  std::map<QString, srchilite::HighlightStatePtr> states;
  RunSink sink;
  srchilite::FormatterManager formatters{
      formatterFor(sink, CodeHighlightPalette::plainTextColor())};

  Engine() {
    for (std::string_view element : CodeHighlightPalette::coloredElements()) {
      formatters.addFormatter(std::string(element),
                              formatterFor(sink, CodeHighlightPalette::colorForElement(element)));
    }
  }

  srchilite::HighlightStatePtr state(const QString& languageKey) {
    if (const auto found = states.find(languageKey); found != states.end()) return found->second;
    srchilite::HighlightStatePtr state;
    if (const auto location = CodeLanguageDefinitions::locate(languageKey)) {
      const std::lock_guard lock(definitionParserMutex());
      try {
        state = definitions.getHighlightState(location->folder.toStdString(),
                                              location->file.toStdString());
      } catch (...) {
        state.reset();
      }
    }
    states.emplace(languageKey, state);
    return state;
  }

  // Runs the engine over `bytes` line by line (long lines in pieces), filling `sink`.
  void collectRuns(const srchilite::HighlightStatePtr& state, const std::string& bytes) {
    srchilite::SourceHighlighter highlighter(state);
    srchilite::FormatterParams params;
    highlighter.setFormatterManager(&formatters);
    highlighter.setFormatterParams(&params);
    // Without this the engine joins tokens of one element and reports the end of the joined
    // text as its start.
    highlighter.setOptimize(false);
    size_t lineStart = 0;
    while (lineStart <= bytes.size()) {
      size_t lineEnd = bytes.find('\n', lineStart);
      if (lineEnd == std::string::npos) lineEnd = bytes.size();
      size_t contentEnd = lineEnd;
      if (contentEnd > lineStart && bytes[contentEnd - 1] == '\r') --contentEnd;
      for (size_t pieceStart = lineStart; pieceStart < contentEnd;) {
        const size_t pieceEnd =
            enginePieceEnd(bytes, pieceStart, contentEnd - lineStart, contentEnd);
        sink.pieceStart = qsizetype(pieceStart);
        highlighter.highlightParagraph(bytes.substr(pieceStart, pieceEnd - pieceStart));
        pieceStart = pieceEnd;
      }
      lineStart = lineEnd + 1;
    }
  }
};

QuickPasteSyntaxHighlighter::QuickPasteSyntaxHighlighter() : engine_(std::make_unique<Engine>()) {}

QuickPasteSyntaxHighlighter::~QuickPasteSyntaxHighlighter() = default;

std::optional<HighlightedCode>
QuickPasteSyntaxHighlighter::highlightedCode(const QString& code, const QString& languageKey) {
  // Every UTF-16 unit takes at least one UTF-8 byte: a longer text is over the limit anyway.
  if (code.size() > kMaximumUtf8Bytes) return std::nullopt;
  const Utf8Positions positions = Utf8Positions::of(code);
  if (qsizetype(positions.bytes.size()) > kMaximumUtf8Bytes) return std::nullopt;
  if (code.isEmpty()) return HighlightedCode{};

  const srchilite::HighlightStatePtr state = engine_->state(languageKey);
  if (!state) return std::nullopt;

  std::vector<ByteRun>& runs = engine_->sink.runs;
  runs.clear();
  try {
    engine_->collectRuns(state, positions.bytes);
  } catch (...) {
    // A definition the engine cannot apply, or a pattern too costly for the regex engine.
    runs.clear();
    return std::nullopt;
  }
  HighlightedCode result{code, formatRanges(runs, positions)};
  runs.clear();
  return result;
}

} // namespace olvu
