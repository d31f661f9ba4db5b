#pragma once

#include "foundation/clock.h"

#include <QPoint>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// The source badge's tooltip: where a card came from, shown once the pointer has rested on
// the badge for a second and gone as soon as it leaves. Moving to another card's badge
// starts the second again. GUI thread.
class QuickPasteCardSourceTooltip {
public:
  static constexpr std::chrono::milliseconds kDelay{1000};

  struct Target {
    QUuid cardID;
    QString text;
    QPoint globalPosition;
  };

  QuickPasteCardSourceTooltip(Clock& clock, std::function<void(const Target&)> show,
                              std::function<void()> hide);
  ~QuickPasteCardSourceTooltip();

  // Where the pointer is now: over a badge with a text, or over nothing that has one.
  void hover(const std::optional<Target>& target);
  bool isShown() const { return shown_; }

private:
  std::function<void(const Target&)> show_;
  std::function<void()> hide_;
  std::unique_ptr<Timer> timer_;
  std::optional<Target> target_;
  bool shown_ = false;
};

} // namespace olvu
