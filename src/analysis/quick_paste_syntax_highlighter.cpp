#include "analysis/quick_paste_syntax_highlighter.h"

#include "analysis/code_engine_chunks.h"
#include "analysis/code_highlight_palette.h"
#include "analysis/code_language_definitions.h"
#include "analysis/code_preview_style.h"
#include "analysis/code_token_engine.h"
#include "analysis/utf8_positions.h"
#include "foundation/library_on_demand.h"

#include <QHash>

#include <map>

namespace olvu {
namespace {

// A new engine; its module is opened by the first highlighting in the process.
std::unique_ptr<CodeTokenEngine> openTokenEngine() {
  const CreateCodeTokenEngine create = LibraryOnDemand::moduleEntry<CreateCodeTokenEngine>(
      kCodeTokenEngineModule, "code highlighting", kCreateCodeTokenEngine);
  if (create == nullptr) return nullptr;
  const std::vector<std::string_view>& elements = CodeHighlightPalette::coloredElements();
  const std::vector<std::string> names(elements.begin(), elements.end());
  std::vector<const char*> pointers;
  for (const std::string& name : names)
    pointers.push_back(name.c_str());
  return std::unique_ptr<CodeTokenEngine>(create(pointers.data(), pointers.size()));
}

// The colour of each element index the engine reports; the plain colour for the others.
QRgb colorOf(int element) {
  static const std::vector<QRgb> colors = [] {
    std::vector<QRgb> result;
    for (std::string_view element : CodeHighlightPalette::coloredElements())
      result.push_back(CodeHighlightPalette::colorForElement(element).rgb());
    return result;
  }();
  if (element < 0 || size_t(element) >= colors.size())
    return CodeHighlightPalette::plainTextColor().rgb();
  return colors[size_t(element)];
}

// The final ranges: every character covered, gaps in plain text, neighbours of one colour
// joined. A token edge inside a multi-byte character moves to that character's start.
QList<QTextLayout::FormatRange> formatRanges(const std::vector<CodeToken>& tokens,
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
  for (const CodeToken& token : tokens) {
    const qsizetype start = std::max(cursor, positions.utf16[token.start]);
    const qsizetype end = std::max(start, positions.utf16[token.end]);
    append(cursor, start, plain);
    append(start, end, colorOf(token.element));
    cursor = end;
  }
  append(cursor, positions.utf16.back(), plain);
  return ranges;
}

} // namespace

struct QuickPasteSyntaxHighlighter::Engine {
  bool opened = false;
  // Null when the module cannot be opened: then nothing is highlighted.
  std::unique_ptr<CodeTokenEngine> tokens;
  // Definitions by language key; none marks a key that cannot be served.
  std::map<QString, std::optional<CodeLanguageDefinitions::Location>> locations;
  std::vector<CodeToken> found;

  CodeTokenEngine* engine() {
    if (!opened) {
      opened = true;
      tokens = openTokenEngine();
    }
    return tokens.get();
  }

  const std::optional<CodeLanguageDefinitions::Location>& location(const QString& languageKey) {
    auto found = locations.find(languageKey);
    if (found == locations.end()) {
      const QString packageFolder = QString::fromStdString(tokens->packageDefinitionsFolder());
      found = locations
                  .emplace(languageKey, CodeLanguageDefinitions::locate(languageKey, packageFolder))
                  .first;
    }
    return found->second;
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

  CodeTokenEngine* tokens = engine_->engine();
  if (tokens == nullptr) return std::nullopt;
  const auto& location = engine_->location(languageKey);
  if (!location) return std::nullopt;

  std::vector<CodeToken>& found = engine_->found;
  if (!tokens->tokenize(location->folder.toStdString(), location->file.toStdString(),
                        positions.bytes, codeEngineChunks(positions.bytes), found)) {
    return std::nullopt;
  }
  HighlightedCode result{code, formatRanges(found, positions)};
  found.clear();
  return result;
}

} // namespace olvu
