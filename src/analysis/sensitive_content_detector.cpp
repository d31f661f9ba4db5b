#include "analysis/sensitive_content_detector.h"

#include "foundation/text/character_properties.h"
#include "foundation/text/regex.h"

#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace olvu {
namespace {

using text::Regex;
using text::TextSpan;

using Validator = bool (*)(const QString&);

struct Pattern;
using Scan = void (*)(const Pattern&, const QString&, SensitiveContentMatches&);

// One row of the table. Most rows are scanned by their expression alone; two rows whose
// expression would search the rest of a long run again from every later start have a scan
// of their own that finds the same matches in linear time.
struct Pattern {
  SensitiveContentKind kind;
  int group = 0;
  Validator validator = nullptr;
  std::optional<Regex> regex;
  Scan scan = nullptr;
  // The block row's end boundary; the token row's candidate start and its first run.
  std::optional<Regex> second;
  std::optional<Regex> third;
};

void collectBlocks(const Pattern& row, const QString& text, SensitiveContentMatches& out);
void collectTokens(const Pattern& row, const QString& text, SensitiveContentMatches& out);

bool isLikelyBankCard(const QString& candidate);

// Case-sensitive matches of service-key prefixes, written exactly as each service documents
// them.
std::vector<Pattern> buildPatterns() {
  using Kind = SensitiveContentKind;
  std::vector<Pattern> rows;
  const auto add = [&rows](Kind kind, int group, const QString& pattern,
                           Validator validator = nullptr) {
    if (auto regex = Regex::compile(pattern)) rows.push_back({kind, group, validator, regex});
  };

  const QString label = QStringLiteral("(?:[A-Z ]* )?PRIVATE KEY-----");
  auto begin =
      Regex::compile(QStringLiteral("-----BEGIN ") + label, Regex::Option::CaseInsensitive);
  auto end = Regex::compile(QStringLiteral("-----END ") + label, Regex::Option::CaseInsensitive);
  if (begin && end) rows.push_back({Kind::PrivateKey, 0, nullptr, begin, collectBlocks, end});

  add(Kind::Password, 2,
      QStringLiteral(R"((?i)\b((?:database[-_\s]*)?(?:password|passwd|pwd|passphrase)\s*[:=]\s*))"
                     R"(([^\s"'`]{4,}))"));
  add(Kind::Token, 2,
      QStringLiteral(R"((?i)(?<![?&])\b((?:access[-_]?token|refresh[-_]?token|id[-_]?token|)"
                     R"(session[-_]?id|token|secret|client[-_]?secret)\s*[:=]\s*))"
                     R"(([A-Za-z0-9._~+/\-=]{8,}))"));
  add(Kind::Token, 2, QStringLiteral(R"((?i)\b(bearer\s+)([A-Za-z0-9._\-]{16,}))"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(sk-[A-Za-z0-9_-]{12,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(AKIA[A-Z0-9]{12,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(ASIA[A-Z0-9]{12,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(AIza[A-Za-z0-9_-]{20,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(github_pat_[A-Za-z0-9_]{22,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(ghp_[A-Za-z0-9_]{20,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"((?:sk|rk)_live_[A-Za-z0-9]{12,})"));
  add(Kind::ApiKey, 0, QStringLiteral(R"(xox[abprs]-[A-Za-z0-9-]{12,})"));
  auto token = Regex::compile(
      QStringLiteral(R"(\beyJ[A-Za-z0-9_-]{8}[A-Za-z0-9_-]*\.[A-Za-z0-9_-]{8}[A-Za-z0-9_-]*\.)"
                     R"([A-Za-z0-9_-]{8}[A-Za-z0-9_-]*\b)"));
  auto tokenStart = Regex::compile(QStringLiteral(R"(\beyJ)"));
  auto tokenRun = Regex::compile(QStringLiteral(R"([A-Za-z0-9_-]*)"));
  if (token && tokenStart && tokenRun) {
    rows.push_back({Kind::Token, 0, nullptr, token, collectTokens, tokenStart, tokenRun});
  }
  add(Kind::UrlCredential, 2,
      QStringLiteral(R"((?i)([?&](?:token|key|secret|code|auth|session)=)([^&\s#]+))"));
  add(Kind::BankCard, 0, QStringLiteral(R"((?<!\d)(?:\d[ -]?){13,19}(?!\d))"), isLikelyBankCard);
  return rows;
}

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> table = buildPatterns(); // thread-safe one-time build
  return table;
}

struct ShapeChecks {
  std::optional<Regex> mobile = Regex::compile(QStringLiteral(R"(^1[3-9]\d{9}$)"));
  std::optional<Regex> id18 = Regex::compile(QStringLiteral(
      R"(^[1-9]\d{5}(?:18|19|20)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])\d{4}$)"));
  std::optional<Regex> id17 = Regex::compile(QStringLiteral(
      R"(^[1-9]\d{5}(?:18|19|20)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])\d{3}$)"));
};

const ShapeChecks& shapeChecks() {
  static const ShapeChecks checks;
  return checks;
}

bool entirely(const std::optional<Regex>& regex, const QString& text) {
  return regex && regex->matchesEntirely(text);
}

QList<char32_t> codePoints(const QString& text) {
  QList<char32_t> result;
  for (const char32_t c : QStringView(text).toUcs4())
    result.append(c);
  return result;
}

// A mainland mobile number, alone or after the country code 86.
bool isMainlandChinaPhoneNumberDigits(const QString& digits) {
  const qsizetype count = codePoints(digits).size();
  if (count == 11) return entirely(shapeChecks().mobile, digits);
  if (count == 13 && digits.startsWith(QLatin1String("86"))) {
    return entirely(shapeChecks().mobile, digits.mid(2));
  }
  return false;
}

// A mainland resident ID number; with 17 digits, one whose final X was dropped.
bool isMainlandChinaNationalIDDigits(const QString& digits) {
  const qsizetype count = codePoints(digits).size();
  if (count == 18) return entirely(shapeChecks().id18, digits);
  if (count == 17) return entirely(shapeChecks().id17, digits);
  return false;
}

bool luhnChecksumIsValid(const QString& digits) {
  const QList<char32_t> characters = codePoints(digits);
  if (characters.isEmpty()) return false;
  int sum = 0;
  bool doubled = false;
  for (auto it = characters.crbegin(); it != characters.crend(); ++it) {
    int value = QChar::digitValue(*it);
    if (value < 0) return false;
    if (doubled) {
      value *= 2;
      if (value > 9) value -= 9;
    }
    sum += value;
    doubled = !doubled;
  }
  return sum > 0 && sum % 10 == 0;
}

bool isLikelyBankCard(const QString& candidate) {
  QString digits;
  qsizetype count = 0;
  for (const char32_t c : QStringView(candidate).toUcs4()) {
    if (!text::isNumericCharacter(c)) continue;
    digits.append(QChar::fromUcs4(c));
    ++count;
  }
  if (count < 13 || count > 19) return false;
  if (isMainlandChinaPhoneNumberDigits(digits)) return false;
  if (isMainlandChinaNationalIDDigits(digits)) return false;
  return luhnChecksumIsValid(digits);
}

// A begin boundary and the first end boundary after it. Once a begin finds no end after it,
// no later begin can either, so the row stops there instead of searching the rest of the text
// again from every later begin (quadratic on a text of many begin lines and no end).
void collectBlocks(const Pattern& row, const QString& text, SensitiveContentMatches& out) {
  qsizetype from = 0;
  while (const auto begin = row.regex->firstMatch(text, from)) {
    // At least one character between the boundaries.
    const auto end = row.second->firstMatch(text, begin->end() + 1);
    if (!end) return;
    out.append({QUuid::createUuid(), {begin->location, end->end() - begin->location}, row.kind});
    from = end->end();
  }
}

// A web token tried at each start of its header. Its expression is the row's with each run
// written as eight characters and then a plain run: the same matches, without ICU keeping a
// backtracking entry for every character of a long run. When a start fails, every later start
// inside the same first run fails too (it ends at the same place and is followed by the same text),
// so the search goes on after that run rather than from the next character, which keeps a long run
// of repeated header starts linear.
void collectTokens(const Pattern& row, const QString& text, SensitiveContentMatches& out) {
  qsizetype from = 0;
  while (const auto start = row.second->firstMatch(text, from)) {
    if (const auto token = row.regex->matchAt(text, start->location)) {
      out.append({QUuid::createUuid(), {token->location, token->length}, row.kind});
      from = std::max(token->end(), start->location + 1);
      continue;
    }
    const auto run = row.third->matchAt(text, start->end());
    from = std::max(run ? run->end() : start->end(), start->location + 1);
  }
}

void collectMatches(const Pattern& row, const QString& text, SensitiveContentMatches& out) {
  row.regex->forEachMatch(text, row.group, [&](const TextSpan& span) {
    if (span.location < 0 || span.length < 1) return true;
    if (row.validator && !row.validator(text.mid(span.location, span.length))) return true;
    out.append({QUuid::createUuid(), {span.location, span.length}, row.kind});
    return true;
  });
}

bool intersects(const SensitiveContentRange& a, const SensitiveContentRange& b) {
  return a.length > 0 && b.length > 0 && a.location < b.location + b.length &&
         b.location < a.location + a.length;
}

} // namespace

SensitiveContentMatches SensitiveContentDetector::matches(const QString& text) {
  if (text.isEmpty()) return {};
  SensitiveContentMatches collected;
  for (const Pattern& row : patterns()) {
    if (row.scan) {
      row.scan(row, text, collected);
    } else {
      collectMatches(row, text, collected);
    }
  }
  return coalesced(std::move(collected));
}

SensitiveContentMatches SensitiveContentDetector::coalesced(SensitiveContentMatches matches) {
  std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
    if (a.range.location != b.range.location) return a.range.location < b.range.location;
    return a.range.length > b.range.length;
  });
  SensitiveContentMatches result;
  for (const SensitiveContentMatch& match : matches) {
    if (result.isEmpty() || !intersects(result.last().range, match.range)) {
      result.append(match);
    } else if (match.range.length > result.last().range.length) {
      result.last() = match;
    }
  }
  return result;
}

int SensitiveContentDetector::patternCount() {
  return int(patterns().size());
}

} // namespace olvu
