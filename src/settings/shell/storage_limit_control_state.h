#pragma once

#include "settings/shell/settings_dropdown_option.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// One preset of the storage limit (the value 0 is the custom entry's).
struct StorageLimitPreset {
  qint64 sizeMB = 0;
  QString title; // a source text
};

// What the storage limit control decides, apart from its view. The custom limit is typed in
// whole gigabytes and written only when the draft is committed (Return, focus loss, leaving);
// choosing the custom entry or showing the control writes nothing. A draft that gives no limit
// is answered with a message in red and replaced by the limit's own draft; a number above
// the maximum stores the maximum and says so.
class StorageLimitControlState {
public:
  static constexpr qint64 kCustomEntryValue = 0;
  static inline const QString kInvalidDraftMessage =
      QStringLiteral("请输入 1 到 1048576 之间的整数");
  static inline const QString kMaximumUsedMessage = QStringLiteral("已超过上限，已设为 1048576 GB");

  explicit StorageLimitControlState(QList<StorageLimitPreset> presets);

  bool isPreset(qint64 limitMB) const;
  // At least 1 MB and no preset.
  bool isCustomLooking(qint64 limitMB) const;

  // The control came on screen showing `limitMB`.
  void appear(qint64 limitMB);
  // The dropdown wrote `value`; returns the limit to store (none for the custom entry).
  std::optional<qint64> choose(qint64 value, qint64 limitMB);
  // The stored limit changed (elsewhere or by our own write).
  void limitChanged(qint64 limitMB, bool fieldFocused);
  // The user edited the draft: numeric characters stay. True when the text held anything
  // else (a decimal point, an exponent, a sign): no whole number, refused at the commit and
  // said at once (kInvalidDraftMessage).
  bool edit(const QString& text);

  struct Commit {
    std::optional<qint64> write;
    QString message; // a source text; empty: none
    bool isError = false;
  };
  Commit commit(qint64 limitMB);

  qint64 pickerSelection(qint64 limitMB) const;
  QList<SettingsDropdownOption> dropdownOptions(qint64 limitMB) const;
  bool showsCustomField(qint64 limitMB) const;

  const QString& draft() const { return draft_; }
  bool usesCustomLimit() const { return usesCustom_; }
  // Set when choosing the custom entry asks for the field's focus.
  bool wantsFieldFocus() const { return wantsFocus_; }
  void focusTaken() { wantsFocus_ = false; }

private:
  static qint64 draftBase(qint64 limitMB);

  QList<StorageLimitPreset> presets_;
  QString draft_;
  bool usesCustom_ = false;
  bool wantsFocus_ = false;
  bool refused_ = false;
};

} // namespace olvu
