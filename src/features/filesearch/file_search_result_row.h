#pragma once

#include "features/filesearch/file_search_result_row_style.h"
#include "search/file_search_types.h"

#include <QColor>
#include <QLocale>
#include <QWidget>

#include <functional>

namespace olvu {

class FileSearchActionButton;
class FileSearchMetadataPill;
class FileSearchResultIconView;
class ScrollingTextView;

// One hit of the file-search window: its icon on a tile, its name, its path (scrolling while
// the pointer is over the row), its modification date when known, and the preview, open and
// reveal buttons. A click selects the row, a double click opens the hit. The owner passes
// colours, locale and selection; the row keeps only whether the pointer is over it.
class FileSearchResultRow final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kCornerRadius = 18;

  FileSearchResultRow(const FileSearchResultItem& result, const QLocale& locale,
                      QWidget* parent = nullptr);
  ~FileSearchResultRow() override;

  const FileSearchResultItem& result() const { return result_; }
  void setColors(const QColor& primaryTextColor, const QColor& accentColor);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  FileSearchResultRowStyle style() const;

  // The parts, for the owner's key handling and for tests.
  ScrollingTextView& pathView() const { return *path_; }
  // None when the hit has no date.
  FileSearchMetadataPill* datePill() const { return datePill_; }
  FileSearchActionButton& previewButton() const { return *preview_; }
  FileSearchActionButton& openButton() const { return *open_; }
  FileSearchActionButton& revealButton() const { return *reveal_; }
  QRect iconTileRect() const;

  std::function<void()> onSelect;
  std::function<void()> onPreview;
  std::function<void()> onOpen;
  std::function<void()> onReveal;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void setHovered(bool hovered);
  void applyColors();

  FileSearchResultItem result_;
  QColor primaryText_ = Qt::white;
  QColor accent_ = QColor(0x0a, 0x84, 0xff);
  bool selected_ = false;
  bool hovered_ = false;
  QWidget* tile_ = nullptr;
  FileSearchResultIconView* icon_ = nullptr;
  ScrollingTextView* name_ = nullptr;
  ScrollingTextView* path_ = nullptr;
  FileSearchMetadataPill* datePill_ = nullptr;
  FileSearchActionButton* preview_ = nullptr;
  FileSearchActionButton* open_ = nullptr;
  FileSearchActionButton* reveal_ = nullptr;
};

} // namespace olvu
