/*
 * Decides what the storage limit control shows and when a limit is written, without touching a
 * widget. The caller owns the limit and passes it in with each call; kept here are the draft text,
 * whether the custom entry is in use, and a pending request for focus. Typing goes through edit
 * into the draft, and commit turns the draft into a limit, a message or both.
 */
#include "settings/shell/storage_limit_control_state.h"

#include "foundation/app_localization.h"
#include "settings/shell/storage_limit_custom_unit.h"

#include <algorithm>
#include <utility>

namespace olvu {

using namespace StorageLimitCustomUnit;

StorageLimitControlState::StorageLimitControlState(QList<StorageLimitPreset> presets)
    : presets_(std::move(presets)) {}

bool StorageLimitControlState::isPreset(qint64 limitMB) const {
  return std::any_of(presets_.begin(), presets_.end(),
                     [limitMB](const StorageLimitPreset& p) { return p.sizeMB == limitMB; });
}

bool StorageLimitControlState::isCustomLooking(qint64 limitMB) const {
  return limitMB >= 1 && !isPreset(limitMB);
}

qint64 StorageLimitControlState::draftBase(qint64 limitMB) {
  // A limit below 1 MB has no size to show, so the draft starts from the default: 2048 MB, shown
  // as "2".
  return limitMB >= 1 ? limitMB : kDefaultLimitMB;
}

void StorageLimitControlState::appear(qint64 limitMB) {
  draft_ = draftText(limitMB);
  usesCustom_ = isCustomLooking(limitMB);
}

std::optional<qint64> StorageLimitControlState::choose(qint64 value, qint64 limitMB) {
  // A preset value goes straight back to be stored, and a pending focus request is dropped with
  // the custom entry.
  if (value != kCustomEntryValue) {
    usesCustom_ = false;
    wantsFocus_ = false;
    return value;
  }
  usesCustom_ = true;
  draft_ = draftText(draftBase(limitMB));
  wantsFocus_ = true;
  return std::nullopt;
}

void StorageLimitControlState::limitChanged(qint64 limitMB, bool fieldFocused) {
  if (fieldFocused) return;
  // The custom entry is switched on here but not off. If the user types 5 and 5120 MB happens to
  // be a preset, the field stays open after the write.
  if (!usesCustom_) usesCustom_ = isCustomLooking(limitMB);
  draft_ = draftText(limitMB);
}

bool StorageLimitControlState::edit(const QString& text) {
  draft_ = numericCharacters(text);
  // "0.5" or "1e9" would read as 5 or 19 once the other characters are gone: a draft typed
  // with anything but digits (blanks around them aside) is no whole number and is refused.
  refused_ = draft_ != text.trimmed();
  return refused_;
}

StorageLimitControlState::Commit StorageLimitControlState::commit(qint64 limitMB) {
  // With a preset chosen, the draft is only a leftover and must not be written.
  if (!usesCustom_) return {};
  const std::optional<qint64> value = StorageLimitCustomUnit::limitMB(draft_, kMaximumLimitMB);
  if (!value || std::exchange(refused_, false)) {
    draft_ = draftText(draftBase(limitMB));
    return {std::nullopt, kInvalidDraftMessage, true};
  }
  // limitMB has already lowered the value to the maximum, so the draft itself is asked whether
  // more was typed: 2000000 stores 1048576 GB and returns the notice.
  if (exceedsMaximum(draft_, kMaximumLimitMB)) {
    draft_ = draftText(kMaximumLimitMB);
    return {kMaximumLimitMB, kMaximumUsedMessage, false};
  }
  return {std::min(*value, kMaximumLimitMB), {}, false};
}

qint64 StorageLimitControlState::pickerSelection(qint64 limitMB) const {
  if (usesCustom_ || isCustomLooking(limitMB)) return kCustomEntryValue;
  return limitMB;
}

bool StorageLimitControlState::showsCustomField(qint64 limitMB) const {
  return usesCustom_ || isCustomLooking(limitMB);
}

QList<SettingsDropdownOption> StorageLimitControlState::dropdownOptions(qint64 limitMB) const {
  QList<SettingsDropdownOption> options;
  for (const StorageLimitPreset& preset : presets_)
    options.append({QVariant::fromValue(preset.sizeMB), preset.title, std::nullopt, false, true});
  QString custom = QStringLiteral("自定义");
  SettingsDropdownOption entry{QVariant::fromValue(kCustomEntryValue), custom, std::nullopt, false,
                               true};
  // With 5120 MB in use as a custom limit the entry reads "自定义 5 GB" in the source language; for a
  // plain preset or a limit below 1 it stays the bare word.
  if (limitMB >= 1 && (usesCustom_ || !isPreset(limitMB))) {
    // The size follows the localised word, so the entry is shown as built here.
    entry.title =
        QStringLiteral("%1 %2 GB").arg(AppLocalization::currentString(custom), draftText(limitMB));
    entry.localizesTitle = false;
  }
  options.append(entry);
  return options;
}

} // namespace olvu
