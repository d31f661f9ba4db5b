#pragma once

#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace olvu {

enum class DesktopPetContextMenuAction {
  FullscreenClipboard,
  QuickFill,
  Screenshot,
  Note,
  Lock,
  Summon,
  Settings,
  Quit,
  HideThirtyMinutes,
  HideOneHour,
  HideFiveHours,
  HideUntilTomorrow
};

namespace DesktopPetContextMenu {
// The source title of an action.
QString title(DesktopPetContextMenuAction action);
// The label shown when nothing better is known.
std::optional<QString> defaultShortcutLabel(DesktopPetContextMenuAction action);
// The tool rows with their shortcut labels ("—" when none) and the submenu "隐藏桌宠" with the
// four hide entries. `localized` turns a source text into the interface language.
QMenu* make(const std::function<std::optional<QString>(DesktopPetContextMenuAction)>& shortcuts,
            const std::function<void(DesktopPetContextMenuAction)>& chosen,
            const std::function<QString(const QString&)>& localized, QWidget* parent = nullptr);
} // namespace DesktopPetContextMenu

} // namespace olvu
