#pragma once

#include <QAction>

#include <functional>

namespace olvu {

// A menu entry that owns what choosing it does. Menus are built per opening from the item
// they act on, so each entry carries its own callback instead of a shared slot keyed by data.
class CallbackMenuItem : public QAction {
  Q_OBJECT
public:
  CallbackMenuItem(const QString& title, std::function<void()> callback, QObject* parent = nullptr);

  // Runs the callback; what `triggered` does, callable directly by custom item views.
  void performAction();

private:
  std::function<void()> callback_;
};

} // namespace olvu
