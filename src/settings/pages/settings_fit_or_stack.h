#pragma once

#include <QWidget>

class QBoxLayout;

namespace olvu {

// Widgets side by side, left-aligned, while the width takes them all at their preferred
// widths; otherwise one above the other. Its minimum width is the widest item's, so a narrow
// window stacks the items instead of clipping them. GUI thread.
class SettingsFitOrStack final : public QWidget {
public:
  SettingsFitOrStack(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);

  void addItem(QWidget* item);
  bool isStacked() const { return stacked_; }

  // Whether items of these preferred widths fit side by side in `available`.
  static bool fitsSideBySide(int available, const QList<int>& widths, int spacing);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  // An item's new text asks for a layout: its preferred width may no longer fit.
  bool event(QEvent* event) override;

private:
  void arrange(int width);

  QBoxLayout* layout_;
  QList<QWidget*> items_;
  int horizontalSpacing_;
  int verticalSpacing_;
  bool stacked_ = false;
};

} // namespace olvu
