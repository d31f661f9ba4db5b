/*
 * Builds a frameless, translucent tool window that passes its keys to a replaceable handler.
 */
#include "quickpaste/panel/keyable_panel.h"

#include "quickpaste/panel/window_key_entry.h"
#include "ui/window_role.h"

namespace olvu {

KeyablePanel::KeyablePanel(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  WindowRole::set(*this, WindowRole::kKeyablePanel);
  // `keyHandler` is looked up at each event, so it may be set later; while empty, the key counts
  // as unhandled.
  new WindowKeyEntry(*this, [this](QKeyEvent& event) { return keyHandler && keyHandler(event); });
}

} // namespace olvu
