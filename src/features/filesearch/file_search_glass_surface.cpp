/*
 * Stacks three layers: the glass painted by the surface itself, the content widget masked to the
 * rounded shape, and a rim widget on top. The look is the shared state, read by the glass, the
 * mask and the rim alike. Changes of content, look or size all pass through layoutChildren, which
 * fits both children to the surface and puts the rim back on top.
 */
#include "features/filesearch/file_search_glass_surface.h"

#include "features/filesearch/file_search_view_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace olvu {

// The rim lies over the content, so it is a child of its own raised above it.
class FileSearchGlassSurface::Rim final : public QWidget {
public:
  explicit Rim(FileSearchGlassSurface* surface) : QWidget(surface), surface_(surface) {
    // The rim covers the whole surface, so without this it would take the clicks meant for the
    // content. Leaving out the system background keeps the content visible through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintRoundedShape(painter, QRectF(rect()), surface_->look().cornerRadius, Qt::NoBrush,
                      withOpacity(Qt::white, 0.06), 0.7);
  }

private:
  FileSearchGlassSurface* surface_;
};

FileSearchGlassSurface::FileSearchGlassSurface(QWidget* parent)
    : QWidget(parent), rim_(new Rim(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void FileSearchGlassSurface::setContent(QWidget* content) {
  if (content_ == content) return;
  // The surface owns its content, so the old widget is destroyed here and a caller must not keep
  // using it. The early return above protects a widget that is set twice, and null just empties
  // the surface.
  delete content_;
  content_ = content;
  if (content_) {
    content_->setParent(this);
    // setParent hides a widget, so it has to be shown again.
    content_->show();
  }
  layoutChildren();
}

void FileSearchGlassSurface::setLook(const Look& look) {
  look_ = look;
  layoutChildren();
  update();
}

PanelGlassLevels FileSearchGlassSurface::levels() const {
  return PanelGlassLevels::forTransparency(look_.normalizedTransparency);
}

QuickPasteGlassPanelBackground FileSearchGlassSurface::background() const {
  const PanelGlassLevels glass = levels();
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = look_.cornerRadius;
  background.tintColor = look_.tintColor;
  background.tintOpacity = glass.tintOpacity;
  background.materialOpacity = glass.materialOpacity;
  background.strokeColor = Qt::white;
  background.surfaceOverlayColor = Qt::transparent;
  background.surfaceOverlayOpacity = 0;
  return background;
}

void FileSearchGlassSurface::layoutChildren() {
  // The content is clipped to the rounded shape, its corners included.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), look_.cornerRadius, look_.cornerRadius);
  if (content_) {
    content_->setGeometry(rect());
    // The mask is fixed to the current size and radius, hence the new one on each resize and each
    // new look.
    content_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
  }
  rim_->setGeometry(rect());
  // A newly parented content widget lands on top of its siblings and would hide the rim.
  rim_->raise();
}

void FileSearchGlassSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void FileSearchGlassSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  background().paint(painter, QRectF(rect()), look_.glass);
}

} // namespace olvu
