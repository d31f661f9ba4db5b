#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QPushButton;

namespace olvu {

// The soft gradient behind the paste-automation permission windows and the disk-space
// alert.
void paintPasteAutomationPermissionPanelBackground(class QPainter& painter, const QRect& rect,
                                                   const QColor& windowColour);

// The shared chrome of the two paste-automation permission windows: a small fixed window kept
// above the others, whose window-manager close is the plain close. A button marks the window
// as closing after an action, closes it, then runs its own closure; any other close calls
// `onCancel` first. `onClosed` runs at every close. GUI thread.
class PasteAutomationPermissionWindow : public QWidget {
  Q_OBJECT
public:
  PasteAutomationPermissionWindow(QSize size, const QString& titleKey);

  void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
  void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }
  bool closesAfterAction() const { return closesAfterAction_; }

protected:
  // Closes as a button does, then runs `action`.
  void closeForAction(const std::function<void()>& action);
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The button Return presses.
  QPushButton* defaultButton_ = nullptr;

private:
  std::function<void()> onCancel_;
  std::function<void()> onClosed_;
  bool closesAfterAction_ = false;
  bool closed_ = false;
};

// Asks before a paste that cannot be posted: turn the permission on, or only copy, with a
// "以后不再提醒" box and a "重启Olvu" link. 456 × 410.
class PasteAutomationPermissionPromptWindow final : public PasteAutomationPermissionWindow {
  Q_OBJECT
public:
  struct Callbacks {
    std::function<void(bool)> onEnable;
    std::function<void(bool)> onCopy;
    std::function<void()> onRestart;
    std::function<void(bool)> onCancel;
    std::function<void()> onClosed;
  };
  PasteAutomationPermissionPromptWindow(const QString& targetName, Callbacks callbacks);

  QPushButton* enableButton() const { return enable_; }
  QPushButton* copyButton() const { return copy_; }
  QCheckBox* suppressBox() const { return suppress_; }
  QAbstractButton* restartLink() const { return restart_; }

private:
  QPushButton* enable_ = nullptr;
  QPushButton* copy_ = nullptr;
  QCheckBox* suppress_ = nullptr;
  QAbstractButton* restart_ = nullptr;
};

// Explains the grant before sending the user to it: "打开系统设置" (Return) and a "重启Olvu"
// link. 620 × 620.
class PasteAutomationPermissionGuideWindow final : public PasteAutomationPermissionWindow {
  Q_OBJECT
public:
  struct Callbacks {
    std::function<void()> onOpenSystemSettings;
    std::function<void()> onRestart;
    std::function<void()> onCancel;
    std::function<void()> onClosed;
  };
  explicit PasteAutomationPermissionGuideWindow(Callbacks callbacks);

  QPushButton* openButton() const { return open_; }
  QAbstractButton* restartLink() const { return restart_; }

private:
  QPushButton* open_ = nullptr;
  QAbstractButton* restart_ = nullptr;
};

} // namespace olvu
