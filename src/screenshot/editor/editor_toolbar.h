#pragma once

#include "foundation/clock.h"
#include "screenshot/editor/editor_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace olvu {

class EditorState;
class ToolbarHintTooltip;

// The actions of the toolbar's right-hand group.
enum class EditorToolbarAction {
  undo,
  redo,
  translate,
  ocr,
  longScreenshot,
  download,
  pin,
  close,
  confirm
};

// Which actions show, left to right. Translate shows only while a translator can run. There
// is no share button: the desktop has no nearby-sharing service to hand the image to.
QList<EditorToolbarAction> editorToolbarActions(bool canTranslate);

// The tool buttons left to right (the magnifier stands before the mosaic).
QList<EditorTool> editorToolbarTools();
// A tool's or an action's title, shown in its tooltip.
QString editorToolTitle(EditorTool tool);
QString editorActionTitle(EditorToolbarAction action);

// The floating toolbar: the main bar of tools and actions, and under it the style row
// (palette and one size slider) while the tool in use takes a colour. Paints itself from the
// editor state; one tooltip shows after the pointer has rested on a button for a second.
class EditorToolbar final : public QWidget {
  Q_OBJECT
public:
  EditorToolbar(EditorState& state, Clock& clock, QList<EditorToolbarAction> actions,
                QWidget* parent);

  std::function<void(EditorToolbarAction)> onAction;

  // The height the toolbar stack reserves under the crop.
  double reservedHeight() const;
  // Where the button for a tool or an action is, in this widget (for tests and tooltips).
  QRect toolRect(EditorTool tool) const;
  QRect actionRect(EditorToolbarAction action) const;
  QRect swatchRect(int index) const;
  QRect sliderRect() const;
  // The style row's preview tile (the dot, or the zoom for a magnifier); empty when the row
  // holds only the palette.
  QRect previewRect() const;
  // The emoji picker's button for palette entry `index`, in this widget.
  QRect emojiRect(int index) const;
  // Follows the state: size, enabled buttons, style row.
  void refresh();
  void setDark(bool dark);
  // A translation runs or shows: its button is drawn marked.
  void setTranslationActive(bool active);
  bool translationActive() const { return translationActive_; }
  // The title of the tooltip on screen (empty when none shows), and its bubble.
  QString shownTooltip() const { return shownTitle_; }
  QWidget& tooltip();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  struct Colours;
  void paintMainBar(QPainter& painter, const Colours& colours);
  void paintEmojiPanel(QPainter& painter, const Colours& colours);
  void paintStyleRow(QPainter& painter, const Colours& colours);
  void paintSlider(QPainter& painter, const Colours& colours, EditorTool effective);
  struct Hit {
    std::optional<EditorTool> tool;
    std::optional<EditorToolbarAction> action;
    std::optional<int> swatch;
    std::optional<int> emoji;
    bool slider = false;
  };
  Hit hitAt(const QPoint& p) const;
  bool isEnabled(EditorToolbarAction action) const;
  QString titleAt(const QPoint& p) const;
  void hover(const QPoint& p);
  void setSlider(double x);
  double sliderValue() const;
  QRect mainBarRect() const;
  int styleRowTop() const;
  int swatchesLeft() const;
  int rowWidth() const;
  int emojiScroll_ = 0;

  EditorState& state_;
  Clock& clock_;
  QList<EditorToolbarAction> actions_;
  ToolbarHintTooltip* tooltip_ = nullptr;
  QString hoveredTitle_;
  int hoveredCentreX_ = 0; // the hovered button's centre
  QString shownTitle_;
  std::unique_ptr<Timer> hoverTimer_;
  bool draggingSlider_ = false;
  std::optional<EditorSnapshot> sliderSnapshot_;
  bool dark_ = true;
  bool translationActive_ = false;
};

} // namespace olvu
