/*
 * Supplies the titles and default colours of the manual colour controls and brings colour texts to
 * one form. Defaults are written in the form normalizedHex returns, six upper-case digits without
 * "#", so the two can be compared directly.
 */
#include "model/quick_paste_manual_color.h"

#include <QRegularExpression>

namespace olvu::QuickPasteManualColors {

QString title(QuickPasteManualColorControl control) {
  switch (control) {
  case QuickPasteManualColorControl::PanelBackground:
    return QStringLiteral("面板染色");
  case QuickPasteManualColorControl::SearchForeground:
    return QStringLiteral("搜索框文字颜色");
  case QuickPasteManualColorControl::CardTopBar:
    return QStringLiteral("卡片顶栏颜色（未选中）");
  case QuickPasteManualColorControl::CardSelectedTopBar:
    return QStringLiteral("卡片选中顶栏颜色及边框");
  case QuickPasteManualColorControl::CategoryActive:
    return QStringLiteral("分类选中背景色");
  case QuickPasteManualColorControl::CategoryForeground:
    return QStringLiteral("分类文字颜色");
  case QuickPasteManualColorControl::CategorySelectedForeground:
    return QStringLiteral("分类选中文字颜色");
  }
  return {};
}

QString defaultHex(QuickPasteManualColorControl control, bool dark) {
  // Both tables are indexed by the control's enum value, so their order must follow the enum:
  // CategoryActive is 4 and gives "0180FF" in light, "000000" in dark.
  static const std::array<const char*, 7> light{"F1F7FF", "2F2A2F", "B7BEC3", "0180FF",
                                                "0180FF", "5E5E5E", "FFFFFF"};
  static const std::array<const char*, 7> darkDefaults{"343638", "FFFFFF", "000000", "000000",
                                                       "000000", "FFFFFF", "FFFFFF"};
  return QString::fromLatin1((dark ? darkDefaults : light)[size_t(control)]);
}

std::optional<QString> normalizedHex(const QString& text) {
  QString s = text.trimmed();
  while (s.startsWith(QLatin1Char('#')))
    s.remove(0, 1);
  while (s.endsWith(QLatin1Char('#')))
    s.chop(1);
  // The second trim drops blanks that stood between "#" and the digits, and upper-casing before
  // the match lets lower-case input pass: "# f1f7ff" becomes "F1F7FF".
  s = s.trimmed().toUpper();
  static const QRegularExpression six(QStringLiteral("^[0-9A-F]{6}$"));
  if (!six.match(s).hasMatch()) return std::nullopt;
  return s;
}

} // namespace olvu::QuickPasteManualColors
