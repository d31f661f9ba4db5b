// Content analysis: code-language detection, sensitive-content detection (ordinary, large
// and hostile texts) and what a card's request costs the GUI thread.
#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_code_language_detector.h"
#include "analysis/sensitive_content_detector.h"
#include "foundation/text/regex.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace olvu {
namespace {

// `unit` repeated and cut to exactly `bytes` UTF-8 bytes (the units are ASCII).
QString repeatedTo(const QString& unit, qsizetype bytes) {
  return unit.repeated(bytes / unit.size() + 1).left(bytes);
}

const QString kRust = QStringLiteral("use std::collections::HashMap;\n"
                                     "\n"
                                     "pub struct Cache {\n"
                                     "    entries: HashMap<String, usize>,\n"
                                     "}\n"
                                     "\n"
                                     "impl Cache {\n"
                                     "    fn insert(&mut self, key: &str, value: usize) {\n"
                                     "        let mut count = self.entries.len();\n"
                                     "        self.entries.insert(key.to_string(), value);\n"
                                     "        count += 1;\n"
                                     "        println!(\"{} entries\", count);\n"
                                     "    }\n"
                                     "}\n");

// Ordinary clipboard text with a secret here and there: prose, config lines, a URL.
const QString kMixed =
    QStringLiteral("Meeting notes: the deploy moved to Friday, see the ticket for the details.\n"
                   "DATABASE_URL=postgres://app@db.internal:5432/app\n"
                   "password=correct-horse-battery\n"
                   "https://example.test/callback?state=xyz&code=4f2a9c\n"
                   "Call 4111 1111 1111 1111 is not a phone number, 13812345678 is.\n"
                   "const answer = 42; // nothing secret here\n");

void BM_DetectLanguage(benchmark::State& state) {
  const QString text = repeatedTo(kRust, state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        QuickPasteCodeLanguageDetector::detectLanguage(text, ClipboardContentType::Text));
  }
}
BENCHMARK(BM_DetectLanguage)->Arg(4096)->Arg(204'800)->Unit(benchmark::kMillisecond);

// Blank lines between two code lines: every multi-line rule starting with ^\s* meets them.
void BM_DetectLanguageBlankLines(benchmark::State& state) {
  const QString text = "x = {\n" + repeatedTo(" \n", state.range(0) - 12) + "}\nend";
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        QuickPasteCodeLanguageDetector::detectLanguage(text, ClipboardContentType::Text));
  }
}
BENCHMARK(BM_DetectLanguageBlankLines)->Arg(4096)->Arg(204'800)->Unit(benchmark::kMillisecond);

// One long line of the same key word, and a heading over a run of opening brackets: rules
// with an unbounded run after a key word search the rest of the line again from each one,
// until the step limit ends the search.
void BM_DetectLanguageHostileLine(benchmark::State& state) {
  const QString unit = state.range(0) == 0 ? QStringLiteral("export ") : QStringLiteral("[");
  const QString head = state.range(0) == 0 ? QStringLiteral("x;\n") : QStringLiteral("# a\n");
  const QString text = head + repeatedTo(unit, state.range(1) - head.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        QuickPasteCodeLanguageDetector::detectLanguage(text, ClipboardContentType::Code));
  }
}
BENCHMARK(BM_DetectLanguageHostileLine)
    ->ArgsProduct({{0, 1}, {4096, 20'480, 204'800}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SensitiveMatches(benchmark::State& state) {
  const QString text = repeatedTo(kMixed, state.range(0));
  qsizetype found = 0;
  for (auto _ : state) {
    found = SensitiveContentDetector::matches(text).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = double(found);
}
BENCHMARK(BM_SensitiveMatches)
    ->Arg(200 * 1024)
    ->Arg(5 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

// Hostile 1 MB texts, one per row that could backtrack: begin lines without an end, digits
// without a valid card, key words without values, and JWT-like dots.
const QString kHostile[] = {
    QStringLiteral("-----BEGIN PRIVATE KEY-----\n"),
    QStringLiteral("4111 1111 1111 1112 "),
    QStringLiteral("1234567890"),
    QStringLiteral("database password token secret bearer "),
    QStringLiteral("eyJaaaaaaaa.aaaaaaaa."),
    QStringLiteral(" \n\t"),
    QStringLiteral("eyJab-"),
    QStringLiteral("eyJ!"),
};

void BM_SensitiveMatchesHostile(benchmark::State& state) {
  const QString text = repeatedTo(kHostile[state.range(0)], state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(SensitiveContentDetector::matches(text));
  }
}
BENCHMARK(BM_SensitiveMatchesHostile)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {256 * 1024, 1024 * 1024}})
    ->Unit(benchmark::kMillisecond);

// The private-key row as one expression (lazy body up to the first end boundary), which
// searches the rest of the text again from every begin line that has no end.
void BM_PrivateKeyAsOneExpression(benchmark::State& state) {
  const auto regex =
      text::Regex::compile(QStringLiteral("-----BEGIN (?:[A-Z ]* )?PRIVATE KEY-----[\\s\\S]+?"
                                          "-----END (?:[A-Z ]* )?PRIVATE KEY-----"),
                           text::Regex::Option::CaseInsensitive);
  const QString text = repeatedTo(kHostile[0], state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(regex->containsMatch(text));
  }
}
BENCHMARK(BM_PrivateKeyAsOneExpression)
    ->Arg(25 * 1024)
    ->Arg(50 * 1024)
    ->Arg(100 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What a card's first request costs the GUI thread: the digest of its text and handing the
// work over (the analysis itself runs on workers).
void BM_ServiceRequestOnGuiThread(benchmark::State& state) {
  ContentAnalysisService service;
  const QString base = repeatedTo(kMixed, state.range(0));
  int n = 0;
  for (auto _ : state) {
    // A new text each time, so every request is a miss that starts work.
    state.PauseTiming();
    QCoreApplication::processEvents();
    const QString text = base + QString::number(++n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(service.analysis(text, ClipboardContentType::Text, true));
  }
}
BENCHMARK(BM_ServiceRequestOnGuiThread)
    ->Arg(4096)
    ->Arg(200 * 1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

} // namespace
} // namespace olvu
