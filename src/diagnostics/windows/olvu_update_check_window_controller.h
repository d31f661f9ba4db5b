#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace olvu {

// The small panel shown while a check the user started runs: the app icon, "checking for
// updates…", an indeterminate bar and a cancel button. Cancelling calls the updater's cancel
// callback exactly once; closing the panel any other way drops it uncalled.
class OlvuUpdateCheckWindowController final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 126;

  explicit OlvuUpdateCheckWindowController(std::function<void()> cancellation,
                                           QWidget* parent = nullptr);

  // Centres, activates and shows the panel with its bar running.
  void present();
  // Stops the bar, closes the panel and drops the cancel callback without calling it.
  void dismiss();
  // The cancel button's action.
  void cancelUpdateCheck();

  QLabel* label() const { return label_; }
  QProgressBar* progressIndicator() const { return progressIndicator_; }
  QPushButton* cancelButton() const { return button_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void configureContentView();
  void stopAnimation();

  std::function<void()> cancellation_;
  QLabel* icon_ = nullptr;
  QLabel* label_ = nullptr;
  QProgressBar* progressIndicator_ = nullptr;
  QPushButton* button_ = nullptr;
};

} // namespace olvu
