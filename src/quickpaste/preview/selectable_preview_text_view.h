#pragma once

#include "analysis/highlighted_code.h"

#include <QPlainTextEdit>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

class WorkerPool;

// The read-only text of the text kind: selectable, optionally coloured by the highlighter's
// ranges (applied to each block's layout, so the document stays plain text), and copied as
// plain text through the app's pasteboard. A selection survives a redraw of the same content
// and is dropped when the content changes. A long text is split into blocks on a worker and
// handed over as a whole document, so the GUI thread never builds or frees megabytes of
// blocks; the view is empty until it arrives.
class SelectablePreviewTextView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit SelectablePreviewTextView(QWidget* parent = nullptr);
  ~SelectablePreviewTextView() override;

  // Where long texts are prepared; without one every text is set on the calling thread.
  void setWorkerPool(WorkerPool* pool) { pool_ = pool; }

  void showText(const QUuid& itemID, const QString& text,
                const std::optional<HighlightedCode>& code, double fontSize);
  // The signature of what is shown: item, text and whether it is coloured.
  QByteArray contentSignature() const { return signature_; }
  // The signature of an item's text, coloured or not.
  static QByteArray contentSignature(const QUuid& itemID, const QString& text, bool coloured);
  QString selectedPlainText() const;
  // A long text is still being prepared off the GUI thread.
  bool isPreparingText() const { return preparing_; }

  // Writes the selection; returns whether the write went through.
  std::function<bool(const QString& text)> onCopyText;

Q_SIGNALS:
  // The text of the last `showText` is in the view (at once for short texts).
  void textShown();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void applyFormats(const QList<QTextLayout::FormatRange>& formats);
  bool copySelection();
  void prepareInBackground(const QString& text, const QList<QTextLayout::FormatRange>& formats);

  QByteArray signature_;
  WorkerPool* pool_ = nullptr;
  quint64 generation_ = 0;
  bool preparing_ = false;
  QTextDocument* ownDocument_ = nullptr; // a prepared document this view owns
};

} // namespace olvu
