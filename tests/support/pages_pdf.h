#pragma once

#include <QColor>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace olvu::test {

// A PDF of `pages` pages, each saying "Page n" near its top; page n is filled with
// `fills[n - 1]` when given, so a view of it can be told apart by its pixels.
inline void writePagesPdf(const QString& path, int pages,
                          const QPageSize& size = QPageSize(QPageSize::A5),
                          const QList<QColor>& fills = {}) {
  QPdfWriter writer(path);
  writer.setPageSize(size);
  QPainter painter(&writer);
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) writer.newPage();
    if (page <= fills.size()) painter.fillRect(painter.viewport(), fills[page - 1]);
    painter.drawText(QPointF(200, 400), QStringLiteral("Page %1").arg(page));
  }
}

} // namespace olvu::test
