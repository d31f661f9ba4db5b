#pragma once

#include "settings/pages/settings_general_environment.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace olvu {

class ShortcutRecorderButton;
class SettingsToneLabel;

// One shortcut of the shortcuts page: its symbol tile, title and status ("默认", "已自定义",
// "录制中"), the recorder, the restore button and, while recording, the cancel button; under
// them the note of a refused combination in red. The value shown is always the model's.
// GUI thread.
class SettingsShortcutLinearRow final : public QWidget {
  Q_OBJECT
public:
  // `titleOf`: the shown title of another row's field (for "已被「%@」使用").
  SettingsShortcutLinearRow(SettingsShortcutRowBinding binding,
                            std::function<QString(const QString&)> titleOf, Clock* clock,
                            QWidget* parent = nullptr);

  const SettingsShortcutRowBinding& binding() const { return binding_; }
  ShortcutRecorderButton* recorder() const { return recorder_; }
  QAbstractButton* restoreButton() const { return restore_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QString statusText() const;
  QString noteText() const;
  // Shows a note (empty: none) until the next change of this row.
  void setNote(const QString& note);
  // Writes `label` through the model's setter, as a recording does.
  void write(const QString& label);
  void restoreDefault();
  void cancelRecording();
  // The desktop's refusals changed.
  void refreshDesktopNote(const QStringList& refusedFields);

private:
  void refresh();

  SettingsShortcutRowBinding binding_;
  std::function<QString(const QString&)> titleOf_;
  QString original_;
  ShortcutRecorderButton* recorder_ = nullptr;
  QAbstractButton* restore_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  SettingsToneLabel* status_ = nullptr;
  SettingsToneLabel* note_ = nullptr;
};

} // namespace olvu
