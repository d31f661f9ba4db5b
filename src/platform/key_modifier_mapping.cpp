#include "platform/key_modifier_mapping.h"

namespace olvu {

Qt::KeyboardModifiers qtModifiersForShortcutFlags(quint32 flags, KeyMappingContext context) {
  Qt::KeyboardModifiers result;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (flags & row.eventFlag)
      result |= context == KeyMappingContext::Global ? row.global : row.inApp;
  }
  return result;
}

quint32 shortcutFlagsForQtModifiers(Qt::KeyboardModifiers modifiers, KeyMappingContext context) {
  quint32 flags = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (modifiers & (context == KeyMappingContext::Global ? row.global : row.inApp)) {
      flags |= row.eventFlag;
    }
  }
  return flags;
}

quint16 x11ModifierMaskForShortcutFlags(quint32 flags) {
  quint16 mask = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (flags & row.eventFlag) mask |= row.x11GlobalMask;
  }
  return mask;
}

quint32 shortcutFlagsForX11ModifierMask(quint16 mask) {
  quint32 flags = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (mask & row.x11GlobalMask) flags |= row.eventFlag;
  }
  return flags;
}

} // namespace olvu
