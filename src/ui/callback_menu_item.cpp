/*
 * Routes the action's triggered signal to performAction, which runs the stored callback.
 */
#include "ui/callback_menu_item.h"

namespace olvu {

CallbackMenuItem::CallbackMenuItem(const QString& title, std::function<void()> callback,
                                   QObject* parent)
    : QAction(title, parent), callback_(std::move(callback)) {
  connect(this, &QAction::triggered, this, &CallbackMenuItem::performAction);
}

void CallbackMenuItem::performAction() {
  // Calling an empty std::function would throw.
  if (callback_) {
    callback_();
  }
}

} // namespace olvu
