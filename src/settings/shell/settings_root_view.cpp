#include "settings/shell/settings_root_view.h"

#include "settings/shell/settings_page_header.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_sidebar.h"
#include "settings/shell/settings_style.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace olvu {
namespace {

// A 1 pt line in one of the settings hairline colours, read at each paint.
class SettingsHairline final : public QWidget {
public:
  SettingsHairline(bool sidebar, QWidget* parent) : QWidget(parent), sidebar_(sidebar) {
    if (sidebar)
      setFixedWidth(1);
    else
      setFixedHeight(1);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    QPainter(this).fillRect(rect(), sidebar_ ? SettingsStyle::sidebarDivider(dark)
                                             : SettingsStyle::pageDivider(dark));
  }

private:
  bool sidebar_;
};

// The page column's background gradient, top leading to bottom trailing.
class SettingsMainColumn final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    const SettingsPalette palette =
        SettingsStyle::palette(SettingsPaint::prefersDarkSurfaces(*this));
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, palette.windowBackgroundTop);
    gradient.setColorAt(1, palette.windowBackgroundBottom);
    QPainter(this).fillRect(rect(), gradient);
  }
};

} // namespace

SettingsRootView::SettingsRootView(SettingsRootEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)),
      listed_(SettingsDestinations::sidebarDestinations(env_.isDebugBuild)) {
  setObjectName(QStringLiteral("settings-root"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  sidebar_ = new SettingsSidebar(listed_, this);
  connect(sidebar_, &SettingsSidebar::entryClicked, this,
          [this](SettingsDestination destination) { selectDestination(destination); });
  row->addWidget(sidebar_);
  row->addWidget(new SettingsHairline(true, this));

  auto* main = new SettingsMainColumn(this);
  main->setObjectName(QStringLiteral("settings-main-column"));
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new SettingsPageHeader(main);
  header_->setObjectName(QStringLiteral("settings-page-header"));
  header_->setContentsMargins(30, 24, 30, 16);
  if (env_.openUrl) header_->setUrlOpener(env_.openUrl);
  column->addWidget(header_);
  column->addWidget(new SettingsHairline(false, main));
  pageArea_ = new QScrollArea(main);
  pageArea_->setObjectName(QStringLiteral("settings-page-area"));
  pageArea_->setFrameShape(QFrame::NoFrame);
  pageArea_->setWidgetResizable(true);
  pageArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No style sheet here: one would restyle every page below it and cut the pages off the
  // window's light or dark palette. Unfilled, the area shows the window behind it.
  pageArea_->setAutoFillBackground(false);
  pageArea_->viewport()->setAutoFillBackground(false);
  column->addWidget(pageArea_, 1);
  coveredSpacer_ = new QWidget(main);
  coveredSpacer_->setObjectName(QStringLiteral("settings-covered-bottom"));
  coveredSpacer_->setFixedHeight(0);
  column->addWidget(coveredSpacer_);
  row->addWidget(main, 1);

  if (env_.pendingDestination) {
    // A request made while the window is open is followed at once; the clearing that
    // consuming does arrives here too and, having no value, changes nothing.
    connect(env_.pendingDestination, &PublishedSignal::changed, this, [this] {
      if (shownOnce_ && (*env_.pendingDestination)()) consumePendingSettingsNavigationDestination();
    });
  }
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this, &SettingsRootView::relabel);
  relabel();
  sidebar_->setSelected(selected_);
  pageDeferred_ = true;
}

SettingsRootView::~SettingsRootView() = default;

void SettingsRootView::setCoveredBottom(int pixels) {
  coveredSpacer_->setFixedHeight(std::max(pixels, 0));
}

int SettingsRootView::coveredBottom() const {
  return coveredSpacer_->height();
}

QString SettingsRootView::text(const char* source) const {
  const QString key = QString::fromUtf8(source);
  return env_.localize ? env_.localize(key) : key;
}

void SettingsRootView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  consumePendingSettingsNavigationDestination();
}

void SettingsRootView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The first page comes in the turn after the window's first frame: that frame (sidebar,
  // header) is drawn without waiting for a page of many controls.
  if (pageDeferred_ && !pageQueued_) {
    pageQueued_ = true;
    QMetaObject::invokeMethod(this, &SettingsRootView::showDeferredPage, Qt::QueuedConnection);
  }
}

QWidget* SettingsRootView::currentPage() {
  showDeferredPage();
  return page_;
}

void SettingsRootView::showDeferredPage() {
  if (pageDeferred_) showPage();
}

void SettingsRootView::consumePendingSettingsNavigationDestination() {
  if (!env_.pendingDestination) return;
  const std::optional<QString> request = (*env_.pendingDestination)();
  if (!request) return;
  env_.pendingDestination->set(std::nullopt);
  applySelection(SettingsDestinations::destinationForRequest(request, selected_, listed_));
}

void SettingsRootView::selectDestination(SettingsDestination destination) {
  showDeferredPage();
  if (!listed_.contains(destination) || destination == selected_) return;
  applySelection(destination);
}

void SettingsRootView::applySelection(SettingsDestination destination) {
  if (destination == selected_) return;
  selected_ = destination;
  sidebar_->setSelected(selected_);
  relabel();
  showPage();
  Q_EMIT destinationChanged(selected_);
}

void SettingsRootView::showPage() {
  pageDeferred_ = false;
  sidebar_->setSelected(selected_);
  std::unique_ptr<QWidget> page = env_.pages.make(selected_);
  page_ = page.get();
  // The scroll area deletes the page it showed before, and would fill the new one with the
  // plain window colour over the column's gradient.
  pageArea_->setWidget(page.release());
  page_->setAutoFillBackground(false);
}

void SettingsRootView::relabel() {
  sidebar_->relabel(env_.localize);
  const SettingsDestinationInfo& info = SettingsDestinations::info(selected_);
  header_->setIcon(QString::fromLatin1(info.systemImage),
                   info.assetImageName ? QString::fromLatin1(info.assetImageName) : QString());
  header_->setTexts(text(info.title), text(info.subtitleLocalizationKey));
}

} // namespace olvu
