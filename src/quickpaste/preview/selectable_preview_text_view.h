#pragma once

#include "analysis/highlighted_code.h"

#include <QPlainTextEdit>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

// The read-only text of the text kind: selectable, optionally coloured by the highlighter's
// ranges (applied to each block's layout, so the document stays plain text), and copied as
// plain text through the app's pasteboard. A selection survives a redraw of the same content
// and is dropped when the content changes.
class SelectablePreviewTextView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit SelectablePreviewTextView(QWidget* parent = nullptr);

  void showText(const QUuid& itemID, const QString& text,
                const std::optional<HighlightedCode>& code, double fontSize);
  // The signature of what is shown: item, text and whether it is coloured.
  QByteArray contentSignature() const { return signature_; }
  QString selectedPlainText() const;

  // Writes the selection; returns whether the write went through.
  std::function<bool(const QString& text)> onCopyText;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void applyFormats(const QList<QTextLayout::FormatRange>& formats);
  bool copySelection();

  QByteArray signature_;
};

} // namespace olvu
