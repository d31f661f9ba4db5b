#pragma once

#include "diagnostics/olvu_app_update_phase.h"
#include "model/shortcut_refusal.h"

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// A slider position as the whole number it stores: nearest, halves away from zero (49.5 -> 50).
qint64 roundedSliderSetting(double value);

// The volume row's description: the stored volume and "%" (35 -> "35%").
QString soundVolumeDisplayText(qint64 volume);

// The update section's status line in the interface language: none while idle.
std::optional<QString> updateStatusText(const OlvuAppUpdatePhase& phase,
                                        const std::function<QString(const QString&)>& localize);
// The note of a key press a recording swallowed: a letter or digit needs a modifier; other keys
// (punctuation, Return, arrows, function keys) make no shortcut at all.
QString shortcutIgnoredKeyNote(bool needsModifier,
                               const std::function<QString(const QString&)>& localize);
// "检查更新" is usable: the updater can check and no check or download runs.
bool updateCheckEnabled(const OlvuAppUpdatePhase& phase, bool canCheck);

// The status source text of a shortcut row: recording, default or customised.
QString shortcutRowStatusKey(bool recording, const QString& shortcut, const QString& defaultLabel);

// The note a refused shortcut leaves on its row, in the interface language; `titleOf` names
// the row of a field (its localised title).
QString shortcutRefusalNote(const ShortcutRefusal& refusal,
                            const std::function<QString(const QString&)>& titleOf,
                            const std::function<QString(const QString&)>& localize);

} // namespace olvu
