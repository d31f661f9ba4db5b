/*
 * Hosts the stack view in a top-level window and feeds two input streams into the commands' key
 * map. Presenting refreshes the appearance, settles the geometry, installs the monitors and then
 * shows the window; dismissing hides it, removes the monitors and lets the list drop its copies.
 * Window key presses arrive through an application-wide event filter, whose result decides whether
 * Qt delivers them further. Raw presses, releases and buttons arrive by signal, and their result
 * is ignored.
 */
#include "features/stack/stack_panel_controller.h"

#include "features/stack/stack_panel_geometry.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "platform/global_pointer_monitor.h"
#include "platform/panel_window_system.h"
#include "ui/floating_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QVBoxLayout>

namespace olvu {

StackPanelController::StackPanelController(StackPanelCommands& commands, Environment environment,
                                           QObject* parent)
    : QObject(parent), commands_(commands), env_(std::move(environment)) {
  // The widget has no parent, so the unique_ptr alone owns it; the layout and the view are its
  // children and go with it.
  panel_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  panel_->setAttribute(Qt::WA_TranslucentBackground);
  AppLocalization::setCurrentWindowTitle(*panel_, QStringLiteral("粘贴栏"));
  panel_->resize(StackPanelGeometry::kWidth, StackPanelGeometry::kMaxHeight);
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new StackPanelView(commands_, env_.thumbnails, env_.clock ? *env_.clock : Clock::system(),
                             panel_.get());
  layout->addWidget(view_);
  connect(&env_.windowSystem, &PanelWindowSystem::compositingChanged, this, [this] {
    applyCornerMask();
    refreshAppearance();
  });
}

StackPanelController::~StackPanelController() {
  // Qt would drop the signal connections by itself, but the hold on key reporting has to be given
  // back explicitly.
  removeMonitors();
}

bool StackPanelController::isPanelVisible() const {
  return panel_->isVisible();
}

void StackPanelController::refreshAppearance() {
  // Without an appearance callback the view's current appearance is the base, and only its two
  // window-system flags are renewed.
  StackPanelView::Appearance appearance = env_.appearance ? env_.appearance() : view_->appearance();
  appearance.glass.composited = env_.windowSystem.isCompositing();
  appearance.glass.reduceTransparency = env_.windowSystem.prefersReducedTransparency();
  view_->setAppearance(appearance);
}

void StackPanelController::present(quint32 userTime) {
  refreshAppearance();
  const QList<QRect> areas = env_.workAreas ? env_.workAreas() : QList<QRect>{};
  const QRect presentation = env_.presentationWorkArea ? env_.presentationWorkArea()
                             : areas.isEmpty()         ? QRect(0, 0, 1280, 800)
                                                       : areas.front();
  // Before the first placement the widget's geometry is only the constructor's size, not a chosen
  // place, so none is passed on. Later showings offer the current frame, which keeps a panel the
  // user moved where it is.
  const std::optional<QRect> kept =
      positioned_ ? std::optional<QRect>(panel_->geometry()) : std::nullopt;
  const QRect frame = StackPanelGeometry::placement(kept, areas, presentation);
  positioned_ = true;
  panel_->setGeometry(frame);
  installMonitors();
  FloatingPanel::present(*panel_, env_.windowSystem, userTime, [this] { applyCornerMask(); });
}

void StackPanelController::dismiss() {
  panel_->hide();
  removeMonitors();
  view_->list()->releaseHidden();
}

void StackPanelController::applyCornerMask() {
  QPainterPath outline;
  outline.addRoundedRect(QRectF(panel_->rect()), StackPanelView::kCornerRadius,
                         StackPanelView::kCornerRadius);
  FloatingPanel::applyShapeMask(*panel_, env_.windowSystem, outline);
}

void StackPanelController::installMonitors() {
  // present() can run while the panel is already open. Without this guard each raw event would
  // then be fed to the key map twice, and the hold on key reporting would be taken again with only
  // one release to follow.
  if (monitorsInstalled_) return;
  monitorsInstalled_ = true;
  qApp->installEventFilter(this);
  if (!env_.rawInput) return;
  auto feed = [this](const StackKeyEvent& event) {
    if (panel_->isVisible()) commands_.handleKeyEvent(event);
  };
  rawConnections_ << connect(env_.rawInput, &GlobalPointerMonitor::rawKeyPressed, this,
                             [feed](quint32 code, Qt::KeyboardModifiers modifiers) {
                               feed(StackKeyEvent::rawPress(code, modifiers));
                             });
  rawConnections_ << connect(env_.rawInput, &GlobalPointerMonitor::rawKeyReleased, this,
                             [feed](quint32 code, Qt::KeyboardModifiers modifiers) {
                               feed(StackKeyEvent::rawRelease(code, modifiers));
                             });
  rawConnections_ << connect(env_.rawInput, &GlobalPointerMonitor::rawButtonPressed, this,
                             [feed] { feed(StackKeyEvent::rawButton()); });
  env_.rawInput->holdKeyReporting();
}

void StackPanelController::removeMonitors() {
  if (!monitorsInstalled_) return;
  monitorsInstalled_ = false;
  qApp->removeEventFilter(this);
  for (const QMetaObject::Connection& connection : std::as_const(rawConnections_))
    disconnect(connection);
  rawConnections_.clear();
  // Pairs with the hold taken in installMonitors(); the flag above makes sure it runs once per
  // installation.
  if (env_.rawInput) env_.rawInput->releaseKeyReporting();
}

bool StackPanelController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees key presses for every object in the application, including non-widgets such as
  // window objects. Only those for widgets inside this panel, while it is visible and active, may
  // reach the key map.
  if (!widget || widget->window() != panel_.get() || !panel_->isVisible() ||
      !panel_->isActiveWindow())
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Set before the key is handled, so that a selection change it causes already knows whether to
  // scroll without animation.
  view_->list()->setKeyRepeating(key->isAutoRepeat());
  return commands_.handleKeyEvent(StackKeyEvent::window(key->key(), key->modifiers()));
}

} // namespace olvu
