#pragma once

#include "features/launcher/applications_browser_layout.h"
#include "search/application_browser_records.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace olvu {

// The applications browser: a search line, the three orders as tabs and the installed
// applications as painted rows (icon, name, a dot while running) under the order's headings.
// It shows what its owner gives it and reports what the user asks: typing edits the search
// text, Tab and Shift+Tab or a click on a tab change the order, Up and Down move the
// selection, Return or a click opens an application, Escape closes. Icons come from
// `iconProvider`, which answers from memory only. GUI thread.
class ApplicationsBrowserView final : public QWidget {
  Q_OBJECT
public:
  using IconProvider = std::function<QImage(const QString& bundleId)>;

  struct Content {
    QList<InstalledApplicationBrowserEntry> rows; // in the browser's order
    QuickPasteApplicationSortOption order = QuickPasteApplicationSortOption::RecentUsage;
    QString searchText;
    bool showTodaySection = true;
    bool isLoading = false;
    CalendarDay today;
  };

  explicit ApplicationsBrowserView(QWidget* parent = nullptr);

  // Keeps the selected application when it is still listed, else selects the first; reads
  // every icon again.
  void setContent(Content content, const IconProvider& icons);
  const Content& content() const { return content_; }
  const QList<ApplicationsBrowserLayout::Line>& lines() const { return lines_; }

  std::optional<QString> selectedBundleId() const;
  void moveSelection(int delta);
  int scrollOffset() const { return offset_; }

  // Where things are drawn, in the view's coordinates.
  QRect listRect() const;
  QRect tabRect(QuickPasteApplicationSortOption order) const;
  // The line's rectangle as scrolled now (it may lie outside the list).
  QRect lineRect(qsizetype line) const;
  // The row under `position`, or -1.
  qsizetype rowAt(QPointF position) const;

  // The table key of the tab for an order.
  static QString orderTitle(QuickPasteApplicationSortOption order);

  std::function<void(const QString& text)> onSearchTextChanged;
  std::function<void(QuickPasteApplicationSortOption order)> onOrderChosen;
  std::function<void(bool reverse)> onCycleOrder;
  std::function<void(const InstalledApplicationBrowserEntry& row)> onOpen;
  std::function<void()> onClose;

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void paintSearch(QPainter& painter);
  void paintTabs(QPainter& painter);
  void paintList(QPainter& painter);
  void paintRow(QPainter& painter, const ApplicationsBrowserLayout::Line& line, const QRect& rect);
  void select(qsizetype row);
  void scrollTo(int offset);

  Content content_;
  QList<ApplicationsBrowserLayout::Line> lines_;
  QList<QImage> icons_;
  qsizetype selected_ = -1;
  qsizetype hovered_ = -1;
  int offset_ = 0;
};

} // namespace olvu
