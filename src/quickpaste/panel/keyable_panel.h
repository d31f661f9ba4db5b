#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace olvu {

// The window of the panels beside the QuickPaste panel (item preview, OCR result, recent-apps
// drawer): it takes the keyboard, offers key downs and ups to `keyHandler` before its widgets,
// and counts as inside the QuickPaste panel for outside clicks while visible.
class KeyablePanel final : public QWidget {
  Q_OBJECT
public:
  explicit KeyablePanel(QWidget* parent = nullptr);

  std::function<bool(QKeyEvent&)> keyHandler;
};

} // namespace olvu
