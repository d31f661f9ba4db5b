#include "analysis/code_preview_style.h"

#include <QTextBlockFormat>

namespace olvu::CodePreviewStyle {

QFont font() {
  // "monospace" is the desktop's monospaced font (fontconfig); the hints keep a fixed-pitch
  // face where that alias is missing. Built without QFontDatabase so a worker may call it.
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
  font.setFixedPitch(true);
  font.setPixelSize(kFontPixelSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

QTextOption textOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

QTextCharFormat characterFormat(const QColor& color) {
  QTextCharFormat format;
  format.setFont(font(), QTextCharFormat::FontPropertiesAll);
  format.setForeground(color);
  format.setProperty(QTextFormat::LineHeight, kExtraLineSpacing);
  format.setProperty(QTextFormat::LineHeightType, int(QTextBlockFormat::LineDistanceHeight));
  return format;
}

} // namespace olvu::CodePreviewStyle
