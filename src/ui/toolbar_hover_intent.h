#pragma once

#include "foundation/clock.h"
#include "foundation/delayed_call.h"

#include <QObject>

#include <chrono>
#include <functional>

class QWidget;

namespace olvu {

// Reports that the pointer rests on a widget: `onChange(true)` once it has stayed `delay`
// after entering, `onChange(false)` at once when it leaves (a pending report is dropped).
// Belongs to the widget it watches; works on disabled widgets too, which keep their hints.
class ToolbarHoverIntent final : public QObject {
  Q_OBJECT
public:
  ToolbarHoverIntent(QWidget& widget, Clock& clock, std::chrono::milliseconds delay,
                     std::function<void(bool)> onChange);
  ~ToolbarHoverIntent() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Clock& clock_;
  std::chrono::milliseconds delay_;
  std::function<void(bool)> onChange_;
  DelayedCall::Handle pending_;
  bool isInside_ = false;
};

} // namespace olvu
