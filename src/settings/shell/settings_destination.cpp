/*
 * Holds the fixed table of settings pages and answers lookups on it: by enum value through an
 * index, by raw string through a scan. The sidebar order is kept as a separate list of raw
 * strings, turned into pages by the same scan. A navigation request is resolved that way too, then
 * checked against the caller's list.
 */
#include "settings/shell/settings_destination.h"

namespace olvu {
namespace SettingsDestinations {

const QList<SettingsDestinationInfo>& all() {
  using D = SettingsDestination;
  // Rows must stand in the order of the enum, since info() uses the enum's number as the index:
  // Storage is 7 and finds the eighth row. A new page needs its row at the matching place.
  static const QList<SettingsDestinationInfo> table{
      {D::General, "general", "常规", "gearshape", nullptr,
       "界面语言、声音反馈、启动方式与快捷粘贴面板解锁。"},
      {D::Authorization, "authorization", "授权", "checkmark.shield", nullptr,
       "集中管理辅助功能、文件搜索和屏幕录制权限。"},
      {D::Shortcuts, "shortcuts", "快捷键", "command", nullptr,
       "统一管理全局快捷键，以及快速粘贴窗口内的操作快捷键。"},
      {D::Search, "search", "搜索与OCR", "magnifyingglass", nullptr,
       "配置剪贴板搜索、文件内容索引和 OCR 搜索能力。"},
      {D::Appearance, "appearance", "外观", "paintpalette", nullptr,
       "调整快捷粘贴窗口的颜色、透明度和文字显示效果。"},
      {D::DesktopPet, "desktopPet", "桌宠", "pawprint", "pet",
       "控制桌宠的开启方式、交互反馈、外观和位置。"},
      {D::Laboratory, "laboratory", "实验室", "flask", nullptr, "启用和调整仍在实验中的能力。"},
      {D::Storage, "storage", "数据与同步", "internaldrive", nullptr,
       "查看空间占用，设置清理策略，并管理本机与 iCloud 同步。"},
      {D::Apps, "apps", "隐私", "lock.shield", nullptr, "管理敏感信息遮罩与复制入库黑名单。"},
      {D::About, "about", "关于", "info.circle", nullptr, "查看版本信息、隐私协议和版权声明。"},
  };
  return table;
}

const SettingsDestinationInfo& info(SettingsDestination destination) {
  return all()[static_cast<int>(destination)];
}

QString rawValue(SettingsDestination destination) {
  return QString::fromLatin1(info(destination).rawValue);
}

std::optional<SettingsDestination> fromRawValue(const QString& rawValue) {
  for (const SettingsDestinationInfo& row : all()) {
    if (rawValue == QLatin1String(row.rawValue)) return row.destination;
  }
  return std::nullopt;
}

QStringList sidebarDestinationRawValues(bool isDebugBuild) {
  QStringList values{QStringLiteral("general"),    QStringLiteral("shortcuts"),
                     QStringLiteral("search"),     QStringLiteral("appearance"),
                     QStringLiteral("desktopPet"), QStringLiteral("storage"),
                     QStringLiteral("apps"),       QStringLiteral("authorization"),
                     QStringLiteral("laboratory"), QStringLiteral("about")};
  if (isDebugBuild) values << QStringLiteral("schedule");
  return values;
}

QList<SettingsDestination> sidebarDestinations(bool isDebugBuild) {
  QList<SettingsDestination> listed;
  for (const QString& value : sidebarDestinationRawValues(isDebugBuild)) {
    // A raw value with no table row, such as the debug build's "schedule", is dropped here, so
    // both kinds of build list the same ten pages.
    if (auto destination = fromRawValue(value)) listed << *destination;
  }
  return listed;
}

SettingsDestination destinationForRequest(const std::optional<QString>& request,
                                          SettingsDestination current,
                                          const QList<SettingsDestination>& listed) {
  if (!request) return current;
  const std::optional<SettingsDestination> destination = fromRawValue(*request);
  // A known page that is missing from `listed` falls through to General just as an unknown string
  // does; only an absent request keeps `current`.
  if (destination && listed.contains(*destination)) return *destination;
  return SettingsDestination::General;
}

} // namespace SettingsDestinations
} // namespace olvu
