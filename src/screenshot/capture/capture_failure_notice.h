#pragma once

#include "foundation/clock.h"
#include "foundation/delayed_call.h"

#include <QRect>
#include <QWidget>

#include <chrono>

namespace olvu {

// A short notice for a screenshot that could not start: nothing else is on screen then, so
// the failure text would otherwise go unseen. A dark rounded bubble in the upper third of the
// screen the user is on, on top, never taking the focus or the pointer; it goes by itself.
class CaptureFailureNotice final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kShownFor{4000};

  explicit CaptureFailureNotice(Clock& clock);

  // Shows `message` over `screen` (global, points) for `kShownFor`; a newer message replaces
  // the one on screen and gets the full time.
  void showMessage(const QString& message, const QRect& screen);
  QString message() const { return message_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Clock& clock_;
  QString message_;
  DelayedCall::Handle hide_;
};

} // namespace olvu
