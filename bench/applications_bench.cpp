// The applications side of search on the GUI thread: the browser rows recomputed for one
// keystroke over 2,000 installed applications (filter, switches and the recent-usage order,
// a third of them used, a tenth with Chinese names) on keys made once per scan, the making of
// those keys, and the recent-applications launcher
// from show() to its first painted frame with 20 applications and every icon in memory.
#include "features/launcher/recent_applications_launcher_controller.h"
#include "features/launcher/recent_applications_launcher_view.h"
#include "foundation/manual_clock.h"
#include "paint_watch.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "search/application_browser_rows.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace olvu;
using bench::PaintWatch;

const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC);

QList<InstalledApplicationRecord> installedApplications(int count) {
  const QString chinese[] = {QStringLiteral("微信"), QStringLiteral("网易云音乐"),
                             QStringLiteral("文件管理器"), QStringLiteral("计算器")};
  const QString words[] = {"Text", "Editor", "Browser", "Mail", "Terminal", "Player", "Studio"};
  QList<InstalledApplicationRecord> records;
  for (int i = 0; i < count; ++i) {
    InstalledApplicationRecord record;
    record.bundleId = QStringLiteral("org.example.App%1").arg(i);
    record.appName = i % 10 == 0
                         ? chinese[i % 4] + QString::number(i)
                         : QStringLiteral("%1 %2 %3").arg(words[i % 7], words[(i / 7) % 7]).arg(i);
    record.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(record.bundleId);
    record.cachedPinyinToken = PinyinToken::of(record.appName);
    record.normalizedDisplayName =
        InstalledApplicationRecord::normalizedDisplayNameFor(record.appName);
    records.append(record);
  }
  return records;
}

void BM_BrowserRowsPerKeystroke2000(benchmark::State& state) {
  const QList<InstalledApplicationRecord> installed = installedApplications(2000);
  QHash<QString, RecentAppRecord> used;
  for (int i = 0; i < installed.size(); i += 3) {
    RecentAppRecord record;
    record.bundleId = installed[i].bundleId;
    record.lastUsedAt = kNow.addSecs(-i * 60);
    record.weeklyUsageCount = i % 9;
    used.insert(record.bundleId, record);
  }
  const ApplicationBrowserRows::Sources sources{
      {QStringLiteral("org.example.App5")},
      [&used](const QString& id) -> std::optional<RecentAppRecord> {
        const auto it = used.constFind(id);
        return it == used.constEnd() ? std::nullopt : std::optional(*it);
      },
      {}};
  const QString queries[] = {QStringLiteral("e"), QStringLiteral("ed"), QStringLiteral("edi"),
                             QStringLiteral("wx")};
  const ApplicationBrowserRows::Catalog catalog(installed);
  qsizetype rows = 0;
  int next = 0;
  for (auto _ : state) {
    const QString& query = queries[next++ % 4];
    const auto visible = ApplicationBrowserRows::visibleApplications(
        catalog, sources, query, {}, QuickPasteApplicationSortOption::RecentUsage, kNow);
    rows = visible.size();
    benchmark::DoNotOptimize(visible);
  }
  state.counters["rows_last"] = double(rows);
}
BENCHMARK(BM_BrowserRowsPerKeystroke2000)->Unit(benchmark::kMillisecond);

// The two halves of a keystroke: the filtered rows, and the recent-usage order of all rows.
void BM_BrowserRowsFilterOnly2000(benchmark::State& state) {
  const ApplicationBrowserRows::Catalog catalog(installedApplications(2000));
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplicationBrowserRows::entries(catalog, {}, QStringLiteral("ed")));
}
BENCHMARK(BM_BrowserRowsFilterOnly2000)->Unit(benchmark::kMillisecond);

void BM_BrowserRowsSortOnly2000(benchmark::State& state) {
  const ApplicationBrowserRows::Catalog catalog(installedApplications(2000));
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplicationBrowserRows::visibleApplications(
        catalog, {}, {}, {false, false, true}, QuickPasteApplicationSortOption::RecentUsage, kNow));
}
BENCHMARK(BM_BrowserRowsSortOnly2000)->Unit(benchmark::kMillisecond);

// Once per scan, off the GUI thread: the keys of 2,000 applications.
void BM_BrowserKeysPerScan2000(benchmark::State& state) {
  const QList<InstalledApplicationRecord> installed = installedApplications(2000);
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplicationBrowserRows::Catalog(installed));
}
BENCHMARK(BM_BrowserKeysPerScan2000)->Unit(benchmark::kMillisecond);

void BM_LauncherShowToFirstFrame(benchmark::State& state) {
  QList<RecentAppRecord> apps;
  QHash<QString, QImage> icons;
  for (int i = 0; i < 20; ++i) {
    RecentAppRecord record;
    record.bundleId = QStringLiteral("org.example.App%1").arg(i);
    record.appName = QStringLiteral("App %1").arg(i);
    apps.append(record);
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor::fromHsv(i * 17, 160, 220));
    icons.insert(record.bundleId, icon);
  }
  ManualClock clock;
  FakePanelWindowSystem windows;
  FakeGlobalPointerMonitor pointer;
  RecentApplicationsLauncherController launcher{
      {[&apps](qsizetype) { return apps; },
       [](const QString&) {},
       [&icons](const QString& id) { return icons.value(id); },
       {}},
      {windows, &pointer, clock, [] { return QRectF(0, 0, 1920, 1040); },
       [] { return QRect(0, 0, 1920, 1080); }}};
  PaintWatch watch;
  launcher.view()->installEventFilter(&watch);
  for (auto _ : state) {
    watch.painted = false;
    launcher.show();
    while (!watch.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.PauseTiming();
    launcher.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["apps"] = double(apps.size());
}
BENCHMARK(BM_LauncherShowToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
