// The search bar over a 100k-item history: typing ten letters 80 ms apart into the real
// field (the controller, the particles, the placeholder and the debounced reload through
// the search worker), with the GUI thread's longest stall per key and through the reload,
// and the time from the debounce firing to a painted page; the inline application search
// per key over 2,000 applications; one frame of 600 deletion particles; one deletion's
// particles made from four characters; the search prompt's animation in a panel-sized
// translucent window over the glass background: the paint work of one whole placeholder
// cycle (fade in and sweep, 78 frames of 16 ms) and per frame, with the area repainted.
#include "quickpaste_history_mix.h"

#include "foundation/clock.h"
#include "foundation/event_loop_stall_meter.h"
#include "foundation/manual_clock.h"
#include "quickpaste/data/inline_application_ranking.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_search_worker.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/quick_paste_search_services.h"
#include "quickpaste/searchbar/search_deletion_particles.h"
#include "quickpaste/searchbar/search_prompt_view.h"
#include "ui/interface_font.h"
#include "ui/quick_paste_glass_panel_background.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {
using namespace olvu;
using namespace olvu::bench;
using namespace std::chrono_literals;

// The services the benches do not exercise: no files, no applications, no mode switches.
class IdleSearchServices : public QuickPasteSearchServices {
public:
  void searchFiles(const QString&, InlineFileSearchPick) override {}
  void cancelFileSearch() override {}
  int fileResultCount() const override { return 0; }
  bool isFileSearching() const override { return false; }
  int updateInlineApplicationResults(const QString&, int) override { return 0; }
  void refreshInstalledApplications(const QString&) override {}
  void hideRecentApplicationsStrip() override {}
  bool isRecentApplicationsStripShown() const override { return false; }
  void performSearchModeSwitch(const QuickPastePendingSearchModeSwitch&) override {}
};

// Reloads through the search worker and paints the delivered page's first row texts, as a
// stand-in for the card row.
class WorkerSearchServices final : public IdleSearchServices {
public:
  explicit WorkerSearchServices(QuickPasteSearchWorker& worker) : worker_(worker) {}

  void reloadQuickPasteItems(const QString& query, bool) override {
    if (query.isEmpty()) return;
    requested_.start();
    worker_.fetchFilteredQuickPasteSnapshotPage(
        query, QuickPasteCategoryFilter::defaultValue(), 0, 30, &receiver_,
        [this](const QuickPasteSnapshotPage& page) {
          QImage frame(1320, 160, QImage::Format_ARGB32_Premultiplied);
          frame.fill(Qt::transparent);
          QPainter painter(&frame);
          painter.setFont(interfaceFont(12));
          int x = 0;
          for (const auto& item : page.items) {
            painter.drawText(QRectF(x, 0, 200, 146), Qt::TextWordWrap, item.plainText.left(200));
            x += 206;
          }
          painter.end();
          pageMs = double(requested_.nsecsElapsed()) / 1e6;
          answered = true;
        });
  }
  bool answered = false;
  double pageMs = 0;

private:
  QuickPasteSearchWorker& worker_;
  QObject receiver_;
  QElapsedTimer requested_;
};

void waitFor(std::chrono::milliseconds span) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < span.count())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_TypingIntoTheBar100k(benchmark::State& state) {
  History& h = history();
  QuickPasteSearchWorker worker(h.container);
  worker.waitForIndex();
  WorkerSearchServices services(worker);
  QuickPastePanelFlowState flow;
  QuickPasteSearchController controller(Clock::system(), flow, services);
  QuickPasteSearchBar bar(Clock::system(), flow, controller);
  bar.resize(600, 44);
  bar.show();
  // The first search of a fresh worker waits for its index and pinyin forms: done before
  // measuring, as in a panel that has been shown once.
  services.reloadQuickPasteItems(QStringLiteral("warm"), false);
  while (!services.answered)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EventLoopStallMeter stalls;
  // A new query each run: the search walks its candidates afresh rather than resume the
  // last query's walk.
  const QStringList queries{QStringLiteral("budgetnote"), QStringLiteral("weeklyrepo"),
                            QStringLiteral("reportandt")};
  qsizetype run = 0;
  double keyMaxMs = 0;
  double reloadStallMs = 0;
  double pageMs = 0;
  double pageMinMs = 1e9;
  for (auto _ : state) {
    controller.clearSearchText();
    waitFor(1100ms);
    services.answered = false;
    stalls.start();
    for (QChar c : queries[run++ % queries.size()]) {
      QElapsedTimer key;
      key.start();
      bar.field()->insert(QString(c));
      keyMaxMs = std::max(keyMaxMs, double(key.nsecsElapsed()) / 1e6);
      waitFor(80ms);
    }
    const double typingStall = double(stalls.longestGap().count());
    stalls.start();
    while (!services.answered)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    waitFor(20ms);
    reloadStallMs = std::max({reloadStallMs, typingStall, double(stalls.longestGap().count())});
    pageMs = std::max(pageMs, services.pageMs);
    pageMinMs = std::min(pageMinMs, services.pageMs);
  }
  state.counters["key_max_ms"] = keyMaxMs;
  state.counters["gui_stall_max_ms"] = reloadStallMs;
  state.counters["debounce_to_page_ms"] = pageMs;
  state.counters["debounce_to_page_min_ms"] = pageMinMs;
}
BENCHMARK(BM_TypingIntoTheBar100k)->Unit(benchmark::kMillisecond)->Iterations(3);

QList<InstalledApplicationRecord> applications(int count) {
  static const char* words[] = {"Text", "Editor",   "Terminal", "Files",  "Music",  "Photo",
                                "Mail", "Calendar", "Notes",    "Studio", "Viewer", "Office"};
  QList<InstalledApplicationRecord> records;
  for (int i = 0; i < count; ++i) {
    InstalledApplicationRecord r;
    r.appName = QStringLiteral("%1 %2 %3").arg(words[i % 12], words[(i / 12) % 12]).arg(i);
    r.bundleId = QStringLiteral("org.example.app%1").arg(i);
    r.appPath = QStringLiteral("/usr/share/applications/app%1.desktop").arg(i);
    r.normalizedDisplayName = InstalledApplicationRecord::normalizedDisplayNameFor(r.appName);
    r.cachedPinyinToken = PinyinToken::of(r.appName);
    records << r;
  }
  return records;
}

void BM_InlineApplicationSearchPerKey2000(benchmark::State& state) {
  const auto records = applications(2000);
  const QString typed = QStringLiteral("terminal");
  qsizetype length = 0;
  for (auto _ : state) {
    length = length % typed.size() + 1;
    benchmark::DoNotOptimize(rankedInlineApplications(records, typed.left(length), 5));
  }
}
BENCHMARK(BM_InlineApplicationSearchPerKey2000)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame600(benchmark::State& state) {
  QRandomGenerator random(5);
  QImage raster(200, 20, QImage::Format_ARGB32);
  raster.fill(Qt::black);
  auto particles = SearchDeletionParticles::fromRaster(raster, Qt::black, 0, 0.7, 0ms, random);
  particles.resize(600);
  QImage frame(600, 32, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    SearchDeletionParticles::paint(painter, particles, 300ms, 32);
  }
}
BENCHMARK(BM_ParticleFrame600)->Unit(benchmark::kMicrosecond);

void BM_ParticlesOfFourCharacters(benchmark::State& state) {
  QRandomGenerator random(5);
  const QFont font = interfaceFont(15);
  for (auto _ : state)
    benchmark::DoNotOptimize(SearchDeletionParticles::fromRaster(
        SearchDeletionParticles::rasterize(QString::fromUtf8("你好ab"), font), Qt::black, 0, 0.7,
        0ms, random));
}
BENCHMARK(BM_ParticlesOfFourCharacters)->Unit(benchmark::kMicrosecond);

// A panel-sized translucent window painting the glass background, as the panel does.
class GlassHost final : public QWidget {
public:
  GlassHost() { setAttribute(Qt::WA_TranslucentBackground); }
  qint64 paintedPixels = 0;

protected:
  void paintEvent(QPaintEvent* event) override {
    const QRect r = event->region().boundingRect();
    paintedPixels += qint64(r.width()) * r.height();
    QPainter painter(this);
    QuickPasteGlassPanelBackground background;
    background.cornerRadius = 18;
    background.tintColor = QColor(30, 30, 36);
    background.tintOpacity = 0.3;
    background.materialOpacity = 0.8;
    background.surfaceOverlayColor = QColor(255, 255, 255);
    background.surfaceOverlayOpacity = 0.04;
    background.paint(painter, rect(), GlassRenderContext{});
  }
};

void BM_SearchPromptCycle(benchmark::State& state) {
  ManualClock clock;
  QuickPastePanelFlowState flow;
  class NoServices final : public IdleSearchServices {
  public:
    void reloadQuickPasteItems(const QString&, bool) override {}
  } services;
  QuickPasteSearchController controller(clock, flow, services);
  GlassHost host;
  auto* bar = new QuickPasteSearchBar(clock, flow, controller, &host);
  host.resize(1320, 420);
  bar->setGeometry(12, 8, 1296, 44);
  host.show();
  QCoreApplication::processEvents();
  SearchPromptView& prompt = *bar->prompt();
  constexpr int kFrames = 78;
  qint64 pixels = 0;
  for (auto _ : state) {
    prompt.setMessages({QStringLiteral("搜索剪贴板中内容")});
    QCoreApplication::sendPostedEvents();
    host.paintedPixels = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      clock.advance(16ms);
      QCoreApplication::sendPostedEvents();
    }
    pixels = host.paintedPixels;
  }
  state.counters["frames"] = kFrames;
  state.counters["us_per_frame"] =
      benchmark::Counter(double(state.iterations()) * kFrames * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["background_px_per_frame"] = double(pixels) / kFrames;
}
BENCHMARK(BM_SearchPromptCycle)->Unit(benchmark::kMillisecond);

} // namespace
