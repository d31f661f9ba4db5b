#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QTextLayout>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace olvu {

class WorkerPool;

// The read-only view of a text too long for a text document (megabytes). The text is kept as
// given (shared with the item, never copied) beside an index of where its lines start, and
// only the lines on screen are laid out, so memory stays near the text's own size and the GUI
// thread never walks the whole text: the index is made on a worker while the view is empty. A
// line longer than `kPieceLength` is laid out in pieces of that length, so no layout is ever
// larger. The view scrolls by pieces, is selectable with the mouse (a double click takes a
// word) and select-all, copies the selection as plain text through `onCopyText` and finds text
// through `find`. GUI thread.
class LargePreviewTextView : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr qsizetype kPieceLength = 1024;

  // Where each piece of a text starts, in order; the next start (or the text's end) closes a
  // piece, and a piece's closing line feed is not shown. An empty text has one empty piece.
  static QList<qsizetype> pieceStarts(QStringView text);

  explicit LargePreviewTextView(QWidget* parent = nullptr);
  ~LargePreviewTextView() override;

  // Shows `text` once its index is made on `pool` (at once without one); the same item and
  // text again keep the selection and the scroll position. Until then the view is empty.
  void showText(const QUuid& itemID, const QString& text, WorkerPool* pool);
  void clear();
  bool isPreparingText() const { return preparing_; }
  const QString& text() const { return text_; }
  qsizetype pieceCount() const { return starts_.size(); }
  qsizetype firstShownPiece() const;
  // The pieces laid out now: those drawn last (tests).
  qsizetype laidOutPieceCount() const { return qsizetype(layouts_.size()); }

  // The selection as offsets into the text (start <= end; equal when nothing is selected).
  qsizetype selectionStart() const { return std::min(anchor_, position_); }
  qsizetype selectionEnd() const { return std::max(anchor_, position_); }
  QString selectedText() const;
  void select(qsizetype anchor, qsizetype position);
  void selectAll();
  // Selects the next (or previous) match of `needle`, ignoring case, from the selection on,
  // wrapping around, and scrolls to it; false when there is none.
  bool find(const QString& needle, bool backward);
  // The text offset at a point of the viewport, none where no text is laid out.
  std::optional<qsizetype> offsetAt(const QPoint& point);

  // Writes the selection; returns whether the write went through.
  std::function<bool(const QString& text)> onCopyText;

Q_SIGNALS:
  // The text of the last `showText` is in the view.
  void textShown();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  struct Piece {
    qsizetype start = 0;
    qsizetype length = 0;
  };
  void adopt(const QString& text, QList<qsizetype> starts);
  Piece piece(qsizetype index) const;
  qsizetype pieceOf(qsizetype offset) const;
  QTextLayout& layout(qsizetype index);
  int lineWidth() const;
  // Layouts made for another width go.
  void keepLayoutsForWidth();
  void dropLayouts();
  void updateScrollRange();
  void scrollToOffset(qsizetype offset);
  bool copySelection();

  QString text_;
  QList<qsizetype> starts_;
  QUuid shownID_;
  QString shownSource_; // the text last asked for, shared (it may still be indexed)
  quint64 generation_ = 0;
  bool preparing_ = false;
  std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
  int laidOutWidth_ = -1;
  qsizetype anchor_ = 0;
  qsizetype position_ = 0;
};

} // namespace olvu
