/*
 * Turns slider positions, updater phases and shortcut states into the values, texts and enabled
 * states that the settings show. The functions keep no state; translation comes in through the
 * `localize` callback.
 */
#include "settings/pages/settings_general_rules.h"

#include <cmath>

namespace olvu {

qint64 roundedSliderSetting(double value) {
  // NaN and infinity have no whole number, and llround leaves their result unspecified, so they
  // become 0.
  if (!std::isfinite(value)) return 0;
  return qint64(std::llround(value));
}

QString soundVolumeDisplayText(qint64 volume) {
  return QString::number(volume) + QLatin1Char('%');
}

std::optional<QString> updateStatusText(const OlvuAppUpdatePhase& phase,
                                        const std::function<QString(const QString&)>& localize) {
  using Kind = OlvuAppUpdatePhase::Kind;
  switch (phase.kind()) {
  case Kind::Idle:
    return std::nullopt;
  case Kind::Checking:
    return localize(QStringLiteral("正在检查更新…"));
  // The text is localised with its "%@" still in place, since the lookup needs the source text;
  // the version goes in afterwards.
  case Kind::Downloading:
    return localize(QStringLiteral("正在下载 Olvu %@…"))
        .replace(QLatin1String("%@"), phase.version());
  case Kind::ReadyToInstall:
    return localize(QStringLiteral("Olvu %@ 已下载完成"))
        .replace(QLatin1String("%@"), phase.version());
  case Kind::Failed:
    return localize(QStringLiteral("更新检查或下载失败，请稍后重试。"));
  }
  return std::nullopt;
}

bool updateCheckEnabled(const OlvuAppUpdatePhase& phase, bool canCheck) {
  using Kind = OlvuAppUpdatePhase::Kind;
  // A failed check or a downloaded update does not block a new check.
  return canCheck && phase.kind() != Kind::Checking && phase.kind() != Kind::Downloading;
}

// Recording wins over the comparison, which is an exact string match. The result is a source text
// that the caller still has to localise.
QString shortcutRowStatusKey(bool recording, const QString& shortcut, const QString& defaultLabel) {
  if (recording) return QStringLiteral("录制中");
  return shortcut == defaultLabel ? QStringLiteral("默认") : QStringLiteral("已自定义");
}

QString shortcutRefusalNote(const ShortcutRefusal& refusal,
                            const std::function<QString(const QString&)>& titleOf,
                            const std::function<QString(const QString&)>& localize) {
  switch (refusal.reason) {
  case ShortcutRefusalReason::HeldByShortcut:
    // Only this reason has a holder to name, so `titleOf` is called here alone.
    return localize(QStringLiteral("已被「%@」使用"))
        .replace(QLatin1String("%@"), titleOf(refusal.heldBy));
  case ShortcutRefusalReason::Reserved:
    return localize(QStringLiteral("该快捷键为系统保留"));
  case ShortcutRefusalReason::NoModifier:
    return localize(QStringLiteral("全局快捷键需要包含 Ctrl、Alt 或 Super"));
  case ShortcutRefusalReason::DesktopRefused:
    return localize(QStringLiteral("已被其他应用占用"));
  }
  return {};
}

QString shortcutIgnoredKeyNote(bool needsModifier,
                               const std::function<QString(const QString&)>& localize) {
  return needsModifier
             ? localize(QStringLiteral("字母和数字需要与 Ctrl、Alt、Super 或 Shift 一起按下"))
             : localize(QStringLiteral("此按键不能用作快捷键"));
}

} // namespace olvu
