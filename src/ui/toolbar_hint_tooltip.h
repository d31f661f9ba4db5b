#pragma once

#include <QWidget>

#include <optional>

namespace olvu {

// The small dark hint bubble shown under toolbar buttons after a hover. It never takes the
// pointer, so the controls under it keep their clicks and hovers.
class ToolbarHintTooltip final : public QWidget {
  Q_OBJECT
public:
  struct Style {
    std::optional<int> width;    // a fixed width, else the text's own
    std::optional<int> maxWidth; // wrap (up to lineLimit lines) beyond this
    std::optional<int> lineLimit;
    Qt::Alignment textAlignment = Qt::AlignHCenter;
  };

  explicit ToolbarHintTooltip(QWidget* parent = nullptr);

  void setText(const QString& text);
  void setStyle(const Style& style);
  QString text() const { return text_; }
  // The text as painted: elided only where a fixed or bounded width leaves it no room.
  QString shownText() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect textRect(int availableWidth) const;
  QRect textArea() const;
  int lineLimit() const;

  QString text_;
  Style style_;
};

} // namespace olvu
