#pragma once

#include "search/file_search_types.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

namespace olvu {

// The file-search window's switch between name and full-text search: two segments sharing
// the row, the selected one filled with the accent colour. A click writes its segment's mode
// through `onSelectionChanged` even when it is the selected one already; the owner sets the
// selection it keeps with `setSelection`.
class FileSearchModePicker final : public QWidget {
  Q_OBJECT
public:
  explicit FileSearchModePicker(QWidget* parent = nullptr);

  void setSelection(FileSearchMode mode);
  FileSearchMode selection() const { return selection_; }
  void setColors(const QColor& accentColor, const QColor& primaryTextColor);
  // The labels in the interface language now in force.
  void retranslate();

  static QString label(FileSearchMode mode);
  QRectF segmentRect(FileSearchMode mode) const;
  QColor labelColor(FileSearchMode mode) const;

  std::function<void(FileSearchMode)> onSelectionChanged;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  FileSearchMode selection_ = FileSearchMode::fileName;
  QColor accent_ = QColor(0x0a, 0x84, 0xff);
  QColor primaryText_ = Qt::white;
  QString labels_[2];
};

} // namespace olvu
