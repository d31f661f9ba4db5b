#pragma once

#include "features/magicfollow/clipboard_copy_confirmation_overlay_metrics.h"
#include "foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

class PanelWindowSystem;
class Screens;

// The short copy confirmation: a small card with a check mark above a message in the middle
// of the screen under the pointer (a warning sign for a refusal said while no panel shows). It
// fades in, stays 2.2 s and fades out; it never takes the focus and lets every click through
// to what lies below. One shared card for the app. GUI thread.
class ClipboardCopyConfirmationOverlayController final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kFade{180};
  static constexpr std::chrono::milliseconds kDismissDelay{2200};

  static ClipboardCopyConfirmationOverlayController& shared();

  // The screens, the window system and the clock the card works with; until set, `show`
  // does nothing.
  void configure(Screens* screens, PanelWindowSystem* windows, Clock* clock);
  // Where a card stands: in the middle of the screen under the pointer, or beside the
  // pointer (a word for what the user just clicked, such as the pet or the dot).
  enum class Placement { ScreenCentre, BesidePointer };
  // Shows `message` (already translated), replacing any card on screen; an error (a refusal,
  // a failure) carries a warning sign instead of the check mark.
  void show(const QString& message, Placement placement = Placement::ScreenCentre,
            bool isError = false);

  // The card's window while it is on screen or fading out (tests).
  QWidget* panel() const { return panel_; }
  std::optional<QString> shownMessage() const { return message_; }
  bool shownIsError() const { return message_ && isError_; }

private:
  ClipboardCopyConfirmationOverlayController() = default;
  void dismiss(bool animated);
  void position(QWidget& panel, Placement placement) const;
  void fadeStep();

  Screens* screens_ = nullptr;
  PanelWindowSystem* windows_ = nullptr;
  Clock* clock_ = nullptr;
  QPointer<QWidget> panel_;
  std::optional<QString> message_;
  bool isError_ = false;
  std::unique_ptr<Timer> dismissal_;
  // The running fade: its window, direction and start.
  struct Fade {
    QPointer<QWidget> panel;
    bool in = true;
    std::chrono::milliseconds start{0};
  };
  std::vector<Fade> fades_;
  std::unique_ptr<Timer> fadeTimer_;
};

} // namespace olvu
