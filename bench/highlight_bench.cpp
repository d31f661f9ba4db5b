// Code highlighting of the largest code a card or preview highlights (204,800 UTF-8 bytes),
// per language, as the analysis worker runs it: one highlighter kept across calls, so the
// definition is parsed once and every iteration highlights anew.
#include "analysis/quick_paste_syntax_highlighter.h"

#include <benchmark/benchmark.h>

namespace {

struct Sample {
  const char* key;
  const char* unit;
};

const Sample kSamples[] = {
    {"swift", "// Loads the first page.\n@MainActor final class Loader {\n"
              "  private var items: [Item] = []\n  func load(limit: Int = 30) async throws -> "
              "[Item] {\n    let page = try await store.fetch(limit: limit, \"recent\")\n"
              "    return page.filter { $0.isPinned || $0.count > 0x2A }\n  }\n}\n"},
    {"javascript", "// Loads the first page.\nexport async function load(limit = 30) {\n"
                   "  const page = await store.fetch({ limit, order: 'recent' });\n"
                   "  return page.filter((item) => item.pinned || item.count > 42);\n}\n"},
    {"python", "# Loads the first page.\nasync def load(limit: int = 30) -> list[Item]:\n"
               "    page = await store.fetch(limit=limit, order=\"recent\")\n"
               "    return [i for i in page if i.pinned or i.count > 42]\n"},
    {"json", "{\"id\": \"6F1C\", \"pinned\": true, \"count\": 42, \"tags\": [\"a\", \"b\"], "
             "\"owner\": null},\n"},
    {"yaml", "# first page\nitems:\n  - id: 6F1C\n    pinned: true\n    count: 42\n"
             "    tags: [a, b]\n    note: \"recent\"\n"},
    // One 200 KB line of minified code, and one 200 KB word (a base64 blob copied as code).
    {"javascript", "function l(a){const p=s.fetch({limit:a,order:'recent'});return p.filter("
                   "i=>i.pinned||i.count>42)};"},
    {"json", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3"},
};

QString codeOf(const char* unit) {
  const QString text = QString::fromUtf8(unit);
  QString code;
  while (code.size() + text.size() <= olvu::QuickPasteSyntaxHighlighter::kMaximumUtf8Bytes)
    code += text;
  return code;
}

void BM_Highlight200KB(benchmark::State& state) {
  const Sample& sample = kSamples[state.range(0)];
  const QString code = codeOf(sample.unit);
  olvu::QuickPasteSyntaxHighlighter highlighter;
  if (!highlighter.highlightedCode(QStringLiteral("x"), sample.key)) {
    state.SkipWithError("no definition");
    return;
  }
  qsizetype ranges = 0;
  for (auto _ : state) {
    const auto result = highlighter.highlightedCode(code, sample.key);
    ranges = result ? result->formats.size() : -1;
    benchmark::DoNotOptimize(ranges);
  }
  state.SetLabel(sample.key);
  state.counters["ranges"] = double(ranges);
  state.SetBytesProcessed(state.iterations() * code.toUtf8().size());
}
BENCHMARK(BM_Highlight200KB)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace
