#include "analysis/quick_paste_code_language_detector.h"

#include "foundation/text/graphemes.h"
#include "foundation/text/regex.h"
#include "foundation/text/trimming.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <vector>

namespace olvu {
namespace {

using text::Regex;

struct Rule {
  int weight;
  Regex regex;
};

struct ScoredLanguage {
  QString key;
  std::vector<Rule> rules;
};

// Everything compiled once; an expression that does not compile never matches.
struct Tables {
  QHash<QString, QuickPasteCodeLanguage> languages;
  std::optional<Regex> shebang;
  std::optional<Regex> fencedCode;
  std::optional<Regex> heading;
  std::array<std::optional<Regex>, 3> headingCompanions; // list line, link, quote line
  std::optional<Regex> codeKeywordLine;
  std::vector<ScoredLanguage> scoring;
};

// Line terminators as ICU's multi-line ^ knows them.
constexpr auto kLineTerminator = u"[\\n\\x0B\\f\\r\\x{85}\\x{2028}\\x{2029}]";

// Every search stops after this many thousand engine steps and counts as no match. The
// rules below stay far under it on any text within the byte limit unless the text is built
// to make them backtrack (one long line of repeated key words, say), where it bounds the
// cost of a card.
constexpr int kStepLimit = 10'000;

// "(?m)^\s*" followed by a rule that starts with something other than white space matches
// exactly where the last line start before the rule is followed by white space that ends no
// line and then the rule. Written that way, a run of blank lines is walked once instead of
// once from every line start in it (quadratic: seconds for 10 KB of blank lines).
std::optional<Regex> compiled(const QString& pattern) {
  static const QString lineStart = QStringLiteral("(?m)^\\s*");
  if (!pattern.startsWith(lineStart)) {
    return Regex::compile(pattern, Regex::Option::None, kStepLimit);
  }
  const QString rewritten = QStringLiteral("(?m)^[\\s--") + QString::fromUtf16(kLineTerminator) +
                            QStringLiteral("]*") + pattern.mid(lineStart.size());
  return Regex::compile(rewritten, Regex::Option::None, kStepLimit);
}

bool matches(const std::optional<Regex>& regex, const QString& text) {
  return regex && regex->containsMatch(text);
}

ScoredLanguage scored(const char* key, std::initializer_list<std::pair<int, const char*>> rules) {
  ScoredLanguage language{QString::fromLatin1(key), {}};
  for (const auto& [weight, pattern] : rules) {
    if (auto regex = compiled(QString::fromUtf8(pattern))) {
      language.rules.push_back({weight, std::move(*regex)});
    }
  }
  return language;
}

Tables buildTables() {
  Tables t;
  const std::array<std::pair<const char*, const char*>, 12> names{{{"swift", "Swift"},
                                                                   {"json", "JSON"},
                                                                   {"javascript", "JavaScript"},
                                                                   {"typescript", "TypeScript"},
                                                                   {"html", "HTML"},
                                                                   {"css", "CSS"},
                                                                   {"python", "Python"},
                                                                   {"bash", "Shell"},
                                                                   {"yaml", "YAML"},
                                                                   {"java", "Java"},
                                                                   {"rust", "Rust"},
                                                                   {"c", "C"}}};
  for (const auto& [key, name] : names) {
    t.languages.insert(QString::fromLatin1(key),
                       {QString::fromLatin1(key), QString::fromLatin1(name)});
  }
  t.shebang = compiled(QStringLiteral(R"((?m)^#!\s*/)"));
  t.fencedCode = compiled(QStringLiteral(R"((?m)^\s*```[A-Za-z0-9_-]*\s*$)"));
  t.heading = compiled(QStringLiteral(R"((?m)^#{1,6}\s+\S)"));
  t.headingCompanions = {compiled(QStringLiteral(R"((?m)^\s*[-*+]\s+\S)")),
                         compiled(QStringLiteral(R"(\[[^\]]+\]\([^)]+\))")),
                         compiled(QStringLiteral(R"((?m)^\s*>\s+\S)"))};
  t.codeKeywordLine = compiled(QStringLiteral(
      R"((?m)^\s*(import|from|class|struct|enum|func|fn|let|var|def|public|private|const|function|use)\b)"));

  // Order matters: on equal totals the earlier language wins.
  t.scoring.push_back(scored("rust", {{4, R"((?m)^\s*fn\s+\w+\s*\()"},
                                      {4, R"(\bprintln!\s*\()"},
                                      {3, R"(\blet\s+mut\b)"},
                                      {3, R"(\buse\s+std::)"},
                                      {2, R"(\bimpl\s+\w+)"},
                                      {2, R"(\bpub\s+(struct|enum|fn)\b)"},
                                      {1, R"(::[A-Za-z_])"}}));
  t.scoring.push_back(scored("java", {{5, R"(\bpublic\s+class\s+\w+)"},
                                      {3, R"(\bprivate\s+(final\s+)?[A-Z]\w*[<\w, ?]*\s+\w+)"},
                                      {3, R"(\bimport\s+java\.)"},
                                      {3, R"(\bSystem\.out\.println\s*\()"},
                                      {2, R"(\bnew\s+[A-Z]\w*\s*\()"},
                                      {2, R"(\bpublic\s+\w+[<\w, ?\[\]]*\s+\w+\s*\()"}}));
  t.scoring.push_back(scored("typescript", {{4, R"(\binterface\s+\w+\s*\{)"},
                                            {4, R"(\btype\s+\w+\s*=)"},
                                            {3, R"(\b(private|public|readonly)\s+\w+\s*:)"},
                                            {3, R"(\bconst\s+\w+\s*:\s*\w+)"},
                                            {2, R"(\bimport\s+type\s+)"}}));
  t.scoring.push_back(scored("javascript", {{2, R"(\b(function|const|let|var)\s+\w+)"},
                                            {2, R"(=>\s*\{?)"},
                                            {3, R"(\bconsole\.log\s*\()"},
                                            {3, R"(\b(import|export)\s+.*\bfrom\s+['"])"},
                                            {2, R"(\bdocument\.querySelector\s*\()"}}));
  t.scoring.push_back(
      scored("swift", {{4, R"((?m)^\s*import\s+(SwiftUI|Foundation|AppKit|UIKit|Combine)\b)"},
                       {3, R"(\b(func|struct|enum|class|protocol|extension)\s+\w+)"},
                       {2, R"(@\w+)"},
                       {1, R"(\blet\s+\w+\s*=)"},
                       {1, R"(\bvar\s+\w+\s*:)"},
                       {2, R"(\bguard\s+let\b)"}}));
  t.scoring.push_back(scored("python", {{4, R"((?m)^\s*def\s+\w+\s*\()"},
                                        {4, R"((?m)^\s*class\s+\w+(\([^)]*\))?\s*:)"},
                                        {2, R"((?m)^\s*(from\s+\w+|import\s+\w+))"},
                                        {2, R"(\bself\.)"},
                                        {3, R"((?m)^\s*if\s+__name__\s*==)"}}));
  t.scoring.push_back(
      scored("html", {{4, R"((?i)<!doctype\s+html)"},
                      {3, R"((?i)<(html|body|div|span|script|style|section|main)\b)"},
                      {2, R"(</[A-Za-z][A-Za-z0-9-]*>)"}}));
  t.scoring.push_back(scored(
      "css", {{2, R"((?m)^\s*[.#]?[A-Za-z][\w-]*\s*\{)"},
              {3, R"(\b(color|display|position|font-size|background|grid-template-columns)\s*:)"},
              {2, R"(\b(px|rem|em|vh|vw|%)\s*;)"}}));
  t.scoring.push_back(scored("bash", {{5, R"((?m)^#!\s*/.*\b(bash|zsh|sh)\b)"},
                                      {2, R"((?m)^\s*(echo|cd|mkdir|rm|cp|mv|grep|rg|sed|awk)\b)"},
                                      {2, R"(\$\{?[A-Za-z_][A-Za-z0-9_]*\}?)"},
                                      {2, R"(\b(if|then|fi|for|do|done)\b)"}}));
  t.scoring.push_back(scored("yaml", {{2, R"((?m)^\s*[A-Za-z][\w-]*:\s*$)"},
                                      {2, R"((?m)^\s*[A-Za-z][\w-]*:\s+[^{}\[\],]+$)"},
                                      {2, R"((?m)^\s*-\s+[A-Za-z][\w-]*:)"}}));
  // Last, so it names only what none of the others claims as well: a C program (its
  // includes, main, the standard library's calls, a function defined with a C return type).
  t.scoring.push_back(scored(
      "c",
      {{5, R"((?m)^\s*#\s*include\s*[<"][\w./+-]+[>"])"},
       {4, R"(\bint\s+main\s*\()"},
       {3, R"(\b(printf|fprintf|scanf|malloc|calloc|free|memcpy|strlen)\s*\()"},
       {2, R"((?m)^\s*#\s*(define|ifndef|ifdef|endif|pragma)\b)"},
       {2,
        R"((?m)^(static\s+)?(void|int|char|long|double|float|unsigned|size_t)\s+\**\w+\s*\([^)]*\)\s*\{)"}}));
  return t;
}

const Tables& tables() {
  static const Tables built = buildTables(); // thread-safe one-time initialisation
  return built;
}

struct Utf8Size {
  qsizetype bytes = 0;
  // False when the text holds a lone surrogate, which has no lossless UTF-8 form (it is
  // counted as the three bytes of its replacement character).
  bool lossless = true;
};

Utf8Size utf8Size(const QString& text) {
  Utf8Size size;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 0x80) {
      size.bytes += 1;
    } else if (c < 0x800) {
      size.bytes += 2;
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
               text.at(i + 1).isLowSurrogate()) {
      size.bytes += 4;
      ++i;
    } else {
      size.lossless = size.lossless && !QChar::isSurrogate(c);
      size.bytes += 3;
    }
  }
  return size;
}

bool isMarkdownDocument(const Tables& t, const QString& text) {
  if (matches(t.shebang, text)) return false;
  if (matches(t.fencedCode, text)) return true;
  if (!matches(t.heading, text)) return false;
  for (const auto& companion : t.headingCompanions) {
    if (matches(companion, text)) return true;
  }
  return false;
}

bool isJSON(const QString& text, bool lossless) {
  if (!text.startsWith(u'{') && !text.startsWith(u'[')) return false;
  if (!lossless) return false;
  QJsonParseError error;
  QJsonDocument::fromJson(text.toUtf8(), &error);
  return error.error == QJsonParseError::NoError;
}

bool hasCodeToken(const Tables& t, const QString& text) {
  static constexpr std::array<const char16_t*, 9> tokens{u"{",  u"}",  u";",  u"=>", u"->",
                                                         u"::", u"</", u"#!", u"```"};
  for (const char16_t* token : tokens) {
    if (text.contains(QStringView(token))) return true;
  }
  return matches(t.codeKeywordLine, text);
}

std::optional<QuickPasteCodeLanguage> bestScoredLanguage(const Tables& t, const QString& text) {
  const QString* bestKey = nullptr;
  int bestTotal = 0;
  for (const ScoredLanguage& language : t.scoring) {
    int total = 0;
    for (const Rule& rule : language.rules) {
      if (rule.regex.containsMatch(text)) total += rule.weight;
    }
    if (!bestKey || total > bestTotal) {
      bestKey = &language.key;
      bestTotal = total;
    }
  }
  if (!bestKey || bestTotal <= 2) return std::nullopt;
  return t.languages.value(*bestKey);
}

} // namespace

std::optional<QuickPasteCodeLanguage>
QuickPasteCodeLanguageDetector::detectLanguage(const QString& text,
                                               ClipboardContentType contentType) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(text);
  const Utf8Size size = utf8Size(trimmed);
  if (size.bytes > maximumUtf8Bytes) return std::nullopt;
  // Only a text that its first eight clusters cover whole needs counting.
  if (text::graphemePrefix(trimmed, 8).size() == trimmed.size() &&
      text::graphemeCount(trimmed) < 8) {
    return std::nullopt;
  }

  const Tables& t = tables();
  if (isMarkdownDocument(t, trimmed)) return std::nullopt;
  if (isJSON(trimmed, size.lossless)) return t.languages.value(QStringLiteral("json"));
  if (contentType == ClipboardContentType::Code) {
    if (auto language = bestScoredLanguage(t, trimmed)) return language;
    return t.languages.value(QStringLiteral("swift"));
  }
  if (!trimmed.contains(u'\n') || !hasCodeToken(t, trimmed)) return std::nullopt;
  return bestScoredLanguage(t, trimmed);
}

std::optional<QuickPasteCodeLanguage> QuickPasteCodeLanguageDetector::language(const QString& id) {
  const auto& languages = tables().languages;
  const auto it = languages.constFind(id);
  if (it == languages.cend()) return std::nullopt;
  return *it;
}

} // namespace olvu
