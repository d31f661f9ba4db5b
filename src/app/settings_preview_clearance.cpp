/*
 * Keeps the settings window and the preview window from overlapping as far as the screen allows.
 * An event filter on the preview reacts to its show, hide, move and resize. Each reaction asks
 * SettingsWindow::clearOf for a position and a remaining covered height, moves the settings window
 * there and hands the height to its root view.
 */
#include "app/settings_preview_clearance.h"

#include "app/app_window_identity.h"
#include "app/settings_window.h"
#include "settings/shell/settings_root_view.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>

namespace olvu {
namespace {

SettingsRootView* settingsRoot(SettingsWindow* settings) {
  return settings ? qobject_cast<SettingsRootView*>(settings->rootView()) : nullptr;
}

class PreviewClearance final : public QObject {
public:
  static constexpr const char* kName = "settings-preview-clearance";

  // Parented to the preview, so the preview deletes it and the stored reference needs no ownership
  // of its own.
  explicit PreviewClearance(QWidget& preview) : QObject(&preview), preview_(preview) {
    setObjectName(QLatin1String(kName));
    preview.installEventFilter(this);
  }

  void apply() {
    auto* settings = qobject_cast<SettingsWindow*>(AppWindowIdentity::resolveSettingsWindow());
    SettingsRootView* root = settingsRoot(settings);
    if (!root) return;
    // A non-null root implies a non-null settings window, so no separate check is needed. When
    // either window is hidden the covered height returns to 0, otherwise the page would stay
    // shortened.
    if (!preview_.isVisible() || !settings->isVisible() || !settings->screen()) {
      root->setCoveredBottom(0);
      return;
    }
    const SettingsWindow::Clearance clearance =
        SettingsWindow::clearOf(settings->frameGeometry(), preview_.frameGeometry(),
                                settings->screen()->availableGeometry());
    if (clearance.topLeft != settings->frameGeometry().topLeft()) settings->move(clearance.topLeft);
    root->setCoveredBottom(clearance.coveredBottom);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &preview_) {
      switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        apply();
        break;
      default:
        break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget& preview_;
};

} // namespace

void keepSettingsWindowClearOf(QWidget& previewWindow) {
  // One per window, found by its name (it declares no type of its own to look for).
  QObject* found = previewWindow.findChild<QObject*>(QLatin1String(PreviewClearance::kName),
                                                     Qt::FindDirectChildrenOnly);
  // The static cast relies on no other direct child of the preview having this name; reusing the
  // found object avoids a second event filter.
  auto* clearance =
      found ? static_cast<PreviewClearance*>(found) : new PreviewClearance(previewWindow);
  clearance->apply();
}

} // namespace olvu
