#pragma once

#include "quickpaste/searchbar/inline_search_overlay_metrics.h"
#include "ui/easing.h"

#include <QIcon>
#include <QWidget>

#include <chrono>
#include <memory>

class QPainter;

namespace olvu {

class Clock;
class HoverHint;
class Timer;

// One row of the inline results: a file hit or an application.
struct InlineSearchResultRow {
  QString id;
  QString title;
  QString subtitle; // the folder of a file; empty for an application
  QIcon icon;
  bool isFile = false; // a file row carries its open and reveal buttons

  // A file row: the theme icon of its extension's MIME type (a folder's for directories),
  // decided from the name alone, so no file is read per row.
  static InlineSearchResultRow file(const QString& id, const QString& path, bool isDirectory);
  // An application row: its cached icon, or the generic application symbol.
  static InlineSearchResultRow application(const QString& bundleId, const QString& name,
                                           const QIcon& cachedIcon);
  static QString fileIconName(const QString& path, bool isDirectory);
};

// The card under the search field in the file and application modes: a header with the
// result count and a body that shows one of the five states, the result rows with the
// default selection highlighted and kept in view. A click selects a row, a double click
// opens it.
class InlineSearchResultsView final : public QWidget {
  Q_OBJECT
public:
  enum class RowAction { Open, Reveal };

  // A moving selection's highlight, and how fast a hovered row's folder path scrolls.
  static Easing highlightEasing() { return Easing::spring(0.24, 0.86); }
  static constexpr double kPathScrollSpeed = 30; // points per second
  static constexpr double kPathScrollGap = 36;   // between the path's end and its next start

  explicit InlineSearchResultsView(QWidget* parent = nullptr);
  ~InlineSearchResultsView() override;

  // The open and reveal buttons of file rows name what they do in the bar's hint bubble
  // once the pointer has rested on them a second (on this clock).
  void enableRowButtonHints(Clock& clock);
  HoverHint* rowButtonHint() const { return hint_; }
  // On this clock, the highlight slides from row to row when the selection moves within
  // one mode, and a hovered file row's folder path scrolls when it is wider than its room.
  void enableMotion(Clock& clock);
  // Where the selection highlight is drawn now; none without a selected row.
  std::optional<QRectF> highlightRect() const;
  // How far the hovered row's folder path has scrolled; 0 for a path that fits.
  double pathScrollOffset() const;
  // What a row button's hint says.
  static QString rowActionHelpText(RowAction action);

  void setContent(const InlineSearchOverlayFacts& facts, const QList<InlineSearchResultRow>& rows);
  void setForeground(const QColor& foreground);
  // The file mode's picker in the header (shown in the file mode only).
  void setFileSearchPick(InlineFileSearchPick pick);
  InlineFileSearchPick fileSearchPick() const { return pick_; }
  std::optional<InlineFileSearchPick> pickAt(const QPoint& point) const;
  InlineSearchBody body() const { return InlineSearchOverlay::body(facts_); }
  // The text of a state body; empty for the results.
  QString stateText() const;
  std::optional<QString> rowAt(const QPoint& point) const;
  // The open and reveal buttons at the trailing end of a file row.
  std::optional<std::pair<QString, RowAction>> rowActionAt(const QPoint& point) const;
  QSize sizeHint() const override;
  // Presses on the results (the picker, a row, its buttons) leave the keyboard with `field`:
  // without it a press goes on up to the panel, which takes the keyboard from the search.
  void keepKeyboardWith(QWidget* field);

Q_SIGNALS:
  void rowSelected(const QString& id);
  void rowActivated(const QString& id);
  void openSearchScopeSettings();
  // A row's button: the row is selected first.
  void rowActionRequested(const QString& id, InlineSearchResultsView::RowAction action);
  // A click on the picker option that is not chosen yet.
  void fileSearchPickChosen(InlineFileSearchPick pick);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void paintHeader(QPainter& painter);
  void paintRow(QPainter& painter, int i, const QRectF& r, const QRectF& bodyRect,
                double pathOffset);
  QRectF rowRect(int index) const;
  double scrollOffset() const;
  QRectF pickRect(InlineFileSearchPick pick) const;
  QRectF actionRect(const QRectF& row, RowAction action) const;
  // The row's rectangle within the list, before scrolling; none when not listed.
  std::optional<QRectF> listedRowRect(const QString& id) const;
  QRectF textRect(int index) const;
  double pathOverflow(int index) const;
  void setHoveredRow(const std::optional<QString>& id);
  void tick();

  InlineSearchOverlayFacts facts_;
  QList<InlineSearchResultRow> rows_;
  QColor foreground_ = QColor(20, 20, 20);
  InlineFileSearchPick pick_ = InlineFileSearchPick::Names;
  HoverHint* hint_ = nullptr;
  Clock* clock_ = nullptr;
  std::unique_ptr<Timer> frames_;
  // The highlight's slide: from where it stood (list coordinates), since when.
  std::optional<QRectF> highlightFrom_;
  std::chrono::milliseconds highlightStart_{0};
  std::optional<QString> hoveredRow_;
  std::chrono::milliseconds hoverStart_{0};
};

} // namespace olvu
