#pragma once

#include "diagnostics/disk_space_policy.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace olvu {

class DiskSpaceGuard;

// Texts (already looked up in the interface language) and accent of one alert.
struct DiskSpaceAlertContent {
  QString title; // window title and heading
  QString message;
  QString buttonTitle;
  QColor accent;
};
DiskSpaceAlertContent diskSpaceAlertContent(DiskSpaceMonitoringPolicy::Alert alert);

// The content of the alert panel: the app icon with an accent badge, heading, message and
// one full-width default button.
class DiskSpaceAlertView final : public QWidget {
  Q_OBJECT
public:
  explicit DiskSpaceAlertView(QWidget* parent = nullptr);
  void setAlert(DiskSpaceMonitoringPolicy::Alert alert, std::function<void()> onDismiss);

  QLabel* headingLabel() const { return heading_; }
  QLabel* messageLabel() const { return message_; }
  QPushButton* button() const { return button_; }
  QColor accent() const { return accent_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QLabel* icon_;
  QLabel* heading_;
  QLabel* message_;
  QPushButton* button_;
  QColor accent_;
  std::function<void()> onDismiss_;
};

// The floating disk-space alert panel, made once and reused for every alert: a new alert
// replaces the texts in place. Return, the button or its own close mark closes it; closing
// only hides it. It has no window frame (a frame would bring minimise and maximise buttons)
// and moves by its background.
class DiskSpaceAlertWindowController final : public QDialog {
  Q_OBJECT
public:
  static constexpr int kWidth = 456;
  static constexpr int kHeight = 330;

  explicit DiskSpaceAlertWindowController(QWidget* parent = nullptr);
  void show(DiskSpaceMonitoringPolicy::Alert alert);
  DiskSpaceAlertView* view() const { return view_; }
  QAbstractButton* closeButton() const { return close_; }

private:
  DiskSpaceAlertView* view_;
  QAbstractButton* close_;
};

// Shows each alert of `guard` in one alert panel, made at the first alert and gone with the
// guard's `onAlert`.
void showDiskSpaceAlertsInPanel(DiskSpaceGuard& guard);

} // namespace olvu
