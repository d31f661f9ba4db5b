// Hot paths of the data model that run on every capture and card render: the stable text
// hash and link detection, on a 1 KB and a 1 MB text.
#include "model/clipboard_content_hashing.h"
#include "model/link_detection.h"

#include <benchmark/benchmark.h>

namespace {

// Mixed prose: Latin words, Chinese, full-width letters and line breaks.
QString prose(qsizetype bytes) {
  const QString unit = QString::fromUtf8("Meeting notes 会议记录 ＡＢＣ café: see item 42.\n");
  QString text;
  while (text.toUtf8().size() < bytes)
    text += unit;
  return text;
}

// One long token without blanks (a base64 blob or a minified line): detection cannot stop
// at the first blank and walks the whole text.
QString blob(qsizetype bytes) {
  return QString(bytes, QLatin1Char('a')) + QStringLiteral(".com");
}

void BM_StableTextHash(benchmark::State& state) {
  const QString text = prose(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(olvu::ClipboardContentHashing::stableTextHash(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StableTextHash)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void BM_LinkDetectionProse(benchmark::State& state) {
  const QString text = prose(state.range(0));
  olvu::quickPasteDetectedLinkURLString(QStringLiteral("warm.up")); // loads the domain list
  for (auto _ : state)
    benchmark::DoNotOptimize(olvu::quickPasteDetectedLinkURLString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkDetectionProse)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void BM_LinkDetectionNoBlanks(benchmark::State& state) {
  const QString text = blob(state.range(0));
  olvu::quickPasteDetectedLinkURLString(QStringLiteral("warm.up"));
  for (auto _ : state)
    benchmark::DoNotOptimize(olvu::quickPasteDetectedLinkURLString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkDetectionNoBlanks)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void BM_LinkDetectionURL(benchmark::State& state) {
  const QString text = QStringLiteral("https://example.com/path/to/page?query=1#top");
  for (auto _ : state)
    benchmark::DoNotOptimize(olvu::quickPasteDetectedLinkURLString(text));
}
BENCHMARK(BM_LinkDetectionURL)->Unit(benchmark::kNanosecond);

} // namespace
