#include "features/launcher/recent_applications_launcher_controller.h"

#include "features/launcher/recent_applications_launcher_geometry.h"
#include "features/launcher/recent_applications_launcher_view.h"
#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"
#include "quickpaste/panel/keyable_panel.h"
#include "ui/floating_panel.h"
#include "ui/hover_hint.h"
#include "ui/window_role.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QVBoxLayout>

namespace olvu {

namespace G = RecentApplicationsLauncherGeometry;

// One round of icon loading; hiding or a newer round cancels it.
struct RecentApplicationsLauncherController::Preload {
  bool cancelled = false;
  int pending = 0;
};

RecentApplicationsLauncherController::RecentApplicationsLauncherController(Source source,
                                                                           Environment environment,
                                                                           QObject* parent)
    : QObject(parent), source_(std::move(source)), env_(std::move(environment)) {
  // Kept above by the window system before each map (a window-flag change here would make
  // the native window, and the key entry on it, again).
  panel_ = std::make_unique<KeyablePanel>();
  panel_->setWindowTitle(QStringLiteral("Olvu"));
  // Summoned over the QuickPaste panel it has the keyboard: its Return opens an application,
  // it does not paste the panel's card.
  WindowRole::setKeepsOwnKeys(*panel_);
  panel_->resize(G::preferredPanelSize(0, {}));
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new RecentApplicationsLauncherView(env_.clock, panel_.get());
  layout->addWidget(view_);
  view_->onOpen = [this](const RecentAppRecord& app) { open(app); };
  panel_->keyHandler = [this](QKeyEvent& event) { return handleKeyEvent(event); };
  connect(&env_.windowSystem, &PanelWindowSystem::compositingChanged, this,
          [this] { applyCornerMask(); });
  // Without a compositor the window is cut to the band: the name callout needs its room.
  connect(&view_->nameHint(), &HoverHint::shownChanged, this, [this] { applyCornerMask(); });
}

RecentApplicationsLauncherController::~RecentApplicationsLauncherController() {
  if (preload_) preload_->cancelled = true;
  removeMouseMonitors();
}

QWidget* RecentApplicationsLauncherController::panel() const {
  return panel_.get();
}

bool RecentApplicationsLauncherController::isVisible() const {
  return panel_->isVisible();
}

void RecentApplicationsLauncherController::show(quint32 userTime) {
  QList<RecentAppRecord> records =
      source_.visibleRecords ? source_.visibleRecords(kLimit) : QList<RecentAppRecord>{};
  if (records.size() > kLimit) records.resize(kLimit);
  // With nothing to offer yet (a fresh start) the launcher still comes, saying so: the key
  // it answers is advertised from the first launch on.
  apps_ = std::move(records);
  // The last selection survives, kept within the list.
  selectedIndex_ = std::max(0, std::min(int(apps_.size()) - 1, selectedIndex_));
  render();
  preloadMissingIcons();
  installMouseMonitors();
  suppressDismissUntil_ = env_.clock.now().addMSecs(kDismissGrace.count());

  const QRectF workArea = env_.pointerWorkArea ? env_.pointerWorkArea() : QRectF();
  const QSize size = G::preferredPanelSize(int(apps_.size()), workArea);
  const QRect frame =
      G::panelFrame(size, workArea, env_.pointerScreen ? env_.pointerScreen() : QRect());
  panel_->setGeometry(frame);
  FloatingPanel::present(*panel_, env_.windowSystem, userTime, [this] { applyCornerMask(); });
}

void RecentApplicationsLauncherController::hide() {
  panel_->hide();
  if (preload_) {
    preload_->cancelled = true;
    preload_.reset();
  }
  removeMouseMonitors();
}

void RecentApplicationsLauncherController::render() {
  view_->render(apps_, selectedIndex_, source_.cachedIcon);
}

void RecentApplicationsLauncherController::preloadMissingIcons() {
  if (preload_) preload_->cancelled = true;
  preload_.reset();
  if (!source_.loadIcon) return;
  QList<RecentAppRecord> missing;
  for (const RecentAppRecord& app : std::as_const(apps_)) {
    if (app.bundleId.isEmpty()) continue;
    if (source_.cachedIcon && !source_.cachedIcon(app.bundleId).isNull()) continue;
    missing.append(app);
  }
  if (missing.isEmpty()) return;
  // The slow lookups run after the window is up; one more render shows what they found.
  auto preload = std::make_shared<Preload>();
  preload->pending = int(missing.size());
  preload_ = preload;
  for (const RecentAppRecord& app : std::as_const(missing)) {
    source_.loadIcon(app.bundleId, app.appPath.value_or(QString()), this, [this, preload] {
      if (preload->cancelled || --preload->pending > 0) return;
      if (preload_ == preload) preload_.reset();
      if (panel_->isVisible()) render();
    });
  }
}

void RecentApplicationsLauncherController::installMouseMonitors() {
  if (monitorsInstalled_) return;
  monitorsInstalled_ = true;
  qApp->installEventFilter(this);
  if (!env_.pointer) return;
  pointerConnection_ = connect(env_.pointer, &GlobalPointerMonitor::buttonPressed, this,
                               [this](QPointF position) { outsideClick(position); });
  env_.pointer->holdPressReporting();
}

void RecentApplicationsLauncherController::removeMouseMonitors() {
  if (!monitorsInstalled_) return;
  monitorsInstalled_ = false;
  qApp->removeEventFilter(this);
  disconnect(pointerConnection_);
  // The QuickPaste panel under the launcher may hold the reporting too: only this hold goes.
  if (env_.pointer) env_.pointer->releasePressReporting();
}

bool RecentApplicationsLauncherController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != panel_.get())
      outsideClick(static_cast<QMouseEvent*>(event)->globalPosition());
  }
  return false;
}

void RecentApplicationsLauncherController::outsideClick(QPointF globalPosition) {
  if (!panel_->isVisible() || env_.clock.now() < suppressDismissUntil_) return;
  if (QRectF(panel_->geometry()).contains(globalPosition)) return;
  hide();
}

bool RecentApplicationsLauncherController::handleKeyEvent(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  switch (event.key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    openSelectedApplication();
    return true;
  case Qt::Key_Escape:
    hide();
    return true;
  case Qt::Key_Left:
    moveSelection(-1);
    return true;
  case Qt::Key_Right:
    moveSelection(1);
    return true;
  default:
    return false;
  }
}

void RecentApplicationsLauncherController::moveSelection(int delta) {
  selectedIndex_ = G::wrappedIndex(selectedIndex_, delta, int(apps_.size()));
  render();
}

void RecentApplicationsLauncherController::openSelectedApplication() {
  if (selectedIndex_ < 0 || selectedIndex_ >= apps_.size()) {
    hide();
    return;
  }
  open(apps_.at(selectedIndex_));
}

void RecentApplicationsLauncherController::open(const RecentAppRecord& app) {
  const QString bundleId = app.bundleId;
  hide();
  if (source_.launch) source_.launch(bundleId);
}

void RecentApplicationsLauncherController::applyCornerMask() {
  QPainterPath shape;
  shape.addRoundedRect(G::stripRect(int(apps_.size()), panel_->size()), G::kCornerRadius,
                       G::kCornerRadius);
  if (const QRect callout = view_->nameHint().bubbleGeometry(); !callout.isEmpty())
    shape.addRect(QRectF(callout));
  FloatingPanel::applyShapeMask(*panel_, env_.windowSystem, shape);
}

} // namespace olvu
