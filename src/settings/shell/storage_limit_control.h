#pragma once

#include "settings/shell/storage_limit_control_state.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace olvu {

class SettingsDropdown;

// The storage limit editor: a dropdown of preset sizes plus "自定义", which reveals a field
// for a limit in whole gigabytes beside it (see StorageLimitControlState for when it writes).
// The limit lives with the caller: `setLimit` shows it, the writer stores it. GUI thread.
class StorageLimitControl final : public QWidget {
  Q_OBJECT
public:
  using Writer = std::function<void(qint64)>;

  StorageLimitControl(QList<StorageLimitPreset> presets, int dropdownWidth,
                      QWidget* parent = nullptr);

  void setLimit(qint64 limitMB);
  qint64 limit() const { return limit_; }
  void setWriter(Writer writer) { write_ = std::move(writer); }

  SettingsDropdown* dropdown() const { return dropdown_; }
  QLineEdit* field() const { return field_; }
  QLabel* messageLabel() const { return message_; }
  const StorageLimitControlState& state() const { return state_; }
  // Commits the draft as Return, focus loss and leaving do.
  void commit();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void store(qint64 limitMB);
  void refresh();
  void showMessage(const QString& key, bool error);

  StorageLimitControlState state_;
  qint64 limit_ = 0;
  Writer write_;
  SettingsDropdown* dropdown_ = nullptr;
  QWidget* customGroup_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* message_ = nullptr;
};

} // namespace olvu
