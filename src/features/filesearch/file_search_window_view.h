#pragma once

#include "features/filesearch/file_search_glass_surface.h"
#include "features/filesearch/file_search_window_navigation_state.h"
#include "search/file_search_types.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace olvu {

class FileSearchModePicker;
class FileSearchResultRow;
class ScrollingTextView;

// What the file-search window shows: on the panel glass, the mode switch with the status
// line beside it and the hits below, one row each, the highlighted one kept in view. It
// fills the window's navigation state with its handlers, so the window's keys move and open
// the highlight. The owner feeds hits, status and colours and hears of the user's actions.
class FileSearchWindowView final : public QWidget {
  Q_OBJECT
public:
  struct Colors {
    QColor accent = QColor(0x0a, 0x84, 0xff);
    QColor primaryText = Qt::white;
    QColor tint = QColor(0x1c, 0x1c, 0x1e);
    double normalizedTransparency = 0;
    GlassRenderContext glass;
  };

  explicit FileSearchWindowView(FileSearchWindowNavigationState& navigation,
                                QWidget* parent = nullptr);
  ~FileSearchWindowView() override;

  void setResults(const QList<FileSearchResultItem>& results, const QLocale& locale);
  // The line beside the mode switch: how the search went, else where it looks.
  void setStatusText(const QString& text);
  void setMode(FileSearchMode mode);
  void setColors(const Colors& colors);

  FileSearchModePicker& modePicker() const { return *picker_; }
  const QList<FileSearchResultRow*>& rows() const { return rows_; }
  QString statusText() const;

  std::function<void(FileSearchMode)> onModeChanged;
  std::function<void(const FileSearchResultItem&)> onPreview;
  std::function<void(const FileSearchResultItem&)> onOpen;
  std::function<void(const FileSearchResultItem&)> onReveal;

private:
  void select(const QString& id);
  void applySelection();
  int selectedIndex() const;

  FileSearchWindowNavigationState& navigation_;
  Colors colors_;
  FileSearchGlassSurface* surface_ = nullptr;
  FileSearchModePicker* picker_ = nullptr;
  ScrollingTextView* status_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QList<FileSearchResultRow*> rows_;
  QMetaObject::Connection selectionObserver_;
};

} // namespace olvu
