#pragma once

#include "features/selectedtext/selected_text_copy_button_view.h"
#include "features/selectedtext/selected_text_copy_policy.h"
#include "foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class PanelWindowSystem;
class Screens;

// Puts the copy button beside a candidate: a dot 37 pt off the anchor that grows into the
// "复制" button while the pointer is within 38 pt (and stays so out to 52 pt); its first
// press hides it and copies. The window never takes the focus and the collapsed dot lets
// clicks through, so the application in front keeps the keyboard. No time-out: it stays
// while the same candidate is published. GUI thread.
class SelectedTextCopyController final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kProximityTick{33}; // 1/30 s

  SelectedTextCopyController(Screens& screens, PanelWindowSystem& windows, Clock& clock,
                             std::function<QString(const QString&)> localized = {},
                             QObject* parent = nullptr);
  ~SelectedTextCopyController() override;

  using CopyAction = std::function<void(const SelectedTextCopyCandidate&)>;
  // An equal candidate keeps the panel as it is; another one gets a new panel.
  void show(const SelectedTextCopyCandidate& candidate, CopyAction onCopy);
  void hide();
  // One proximity step (the timer runs it 30 times a second).
  void updateCopyButtonVisibility();
  // Told each time the pointer comes near enough to expand the button: the moment to ask
  // whether the selection it offers is still there.
  std::function<void()> onExpanded;

  bool isShown() const { return candidate_.has_value(); }
  bool isCopyButtonVisible() const { return copyButtonVisible_; }
  const std::optional<SelectedTextCopyCandidate>& candidate() const { return candidate_; }
  // The panel's frame in Olvu's space.
  std::optional<QRectF> frame() const { return frame_; }
  // The window and view of the candidate shown; none while hidden.
  QWidget* panel() const;
  SelectedTextCopyButtonView* view() const;

private:
  void applyShape();
  void triggerCopy();

  Screens& screens_;
  PanelWindowSystem& windows_;
  Clock& clock_;
  std::function<QString(const QString&)> localized_;
  QPointer<QWidget> window_;
  QPointer<SelectedTextCopyButtonView> view_;
  std::unique_ptr<Timer> proximityTimer_;
  std::optional<SelectedTextCopyCandidate> candidate_;
  std::optional<QRectF> frame_;
  bool copyButtonVisible_ = false;
  QString measuredTitle_;
  QSizeF measuredSize_;
  CopyAction onCopy_;
};

} // namespace olvu
