#pragma once

#include "ui/glass_render_context.h"
#include "ui/panel_glass_levels.h"
#include "ui/quick_paste_glass_panel_background.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace olvu {

// A container that draws the QuickPaste panels' glass behind its content, clipped to a
// rounded rectangle with a faint white rim laid over the content. How much glass shows
// follows the panel transparency t (0 opaque ... 1 transparent).
class FileSearchGlassSurface final : public QWidget {
  Q_OBJECT
public:
  struct Look {
    double cornerRadius = 24;
    QColor tintColor = QColor(0x1c, 0x1c, 0x1e);
    double normalizedTransparency = 0;
    GlassRenderContext glass;
  };

  explicit FileSearchGlassSurface(QWidget* parent = nullptr);

  // The content fills the surface; the surface takes it over.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  void setLook(const Look& look);
  const Look& look() const { return look_; }
  // The background the surface paints for its look.
  QuickPasteGlassPanelBackground background() const;
  PanelGlassLevels levels() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  class Rim;
  void layoutChildren();

  Look look_;
  QPointer<QWidget> content_;
  Rim* rim_ = nullptr;
};

} // namespace olvu
