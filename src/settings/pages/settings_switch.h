#pragma once

#include <QAbstractButton>

#include <functional>

namespace olvu {

// The settings pages' on/off switch (38 x 22 pt): a click asks the binding to write the other
// state and then shows whatever the model holds, so a refused change flips straight back.
// Accessible as a check box named by its label. GUI thread.
class SettingsSwitch final : public QAbstractButton {
  Q_OBJECT
public:
  explicit SettingsSwitch(const QString& accessibleName, QWidget* parent = nullptr);

  void setOn(bool on);
  bool isOn() const { return isChecked(); }
  void setWriter(std::function<void(bool)> writer) { write_ = std::move(writer); }

  QSize sizeHint() const override { return {38, 22}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override;

private:
  std::function<void(bool)> write_;
};

} // namespace olvu
