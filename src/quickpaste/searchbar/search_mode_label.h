#pragma once

#include "model/quick_paste_search_mode.h"

#include <QAbstractButton>
#include <QColor>

namespace olvu {

// A search mode's name with its indicator capsule below: the button of an inactive mode,
// and the label at the head of the active field (semibold, full colour, capsule shown).
class SearchModeLabel final : public QAbstractButton {
  Q_OBJECT
public:
  SearchModeLabel(QuickPasteSearchMode mode, bool active, QWidget* parent = nullptr);

  QuickPasteSearchMode mode() const { return mode_; }
  void setColors(const QColor& foreground, const QColor& indicator);
  QSize sizeHint() const override;

  static QString title(QuickPasteSearchMode mode);
  static QString fieldAccessibleName(QuickPasteSearchMode mode);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont font() const;

  QuickPasteSearchMode mode_;
  bool active_;
  QColor foreground_ = Qt::black;
  QColor indicator_ = QColor(0x01, 0x80, 0xFF);
};

} // namespace olvu
