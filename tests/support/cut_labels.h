#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace olvu::test {

// The texts of the shown labels in `window` that the eye cannot read whole: a wrapping label
// lower than its lines need at its width, a one-line label narrower than its text, or a label
// reaching past the window's edge. Each entry names the text and the sizes.
inline QStringList cutLabels(QWidget& window) {
  QStringList cut;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
    const QRect inWindow(label->mapTo(&window, QPoint()), label->size());
    const QSize need = label->wordWrap()
                           ? QSize(0, label->heightForWidth(label->width()))
                           : QSize(label->sizeHint().width(), label->minimumSizeHint().height());
    if (label->width() < need.width() || label->height() < need.height() ||
        !window.rect().contains(inWindow))
      cut << QStringLiteral("%1: %2x%3 at (%4,%5), needs %6x%7")
                 .arg(label->text())
                 .arg(label->width())
                 .arg(label->height())
                 .arg(inWindow.x())
                 .arg(inWindow.y())
                 .arg(need.width())
                 .arg(need.height());
  }
  return cut;
}

} // namespace olvu::test
