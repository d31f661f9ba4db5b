#pragma once

#include "screenshot/capture/selection_overlay_window.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QScreen;

namespace olvu {

// The overlay windows of the last capture, kept hidden for the next one: a window that comes
// back over the same screen at the same place has its native window and its paint buffer
// already made, so the overlays show without fresh memory to fill. It keeps no picture while
// hidden. GUI thread.
class SelectionOverlayWindowPool final : public QObject {
  Q_OBJECT
public:
  explicit SelectionOverlayWindowPool(QObject* parent = nullptr) : QObject(parent) {}
  ~SelectionOverlayWindowPool() override;

  // A kept window over `screen` at the display's frame, made ready for a new capture, or a
  // new window.
  SelectionOverlayWindow* take(QScreen* screen, const DisplayInfo& display,
                               std::shared_ptr<const SelectionOverlayEnvironment> environment);
  // Makes and keeps a window over `screen` at the display's frame with its paint buffer
  // filled once, unless one is kept already. Nothing shows.
  void warm(QScreen* screen, const DisplayInfo& display);
  // Paints, once per pool, a sample of what an overlay draws into a small picture: the fonts,
  // the loupe's fallback font and their glyphs are loaded before a capture needs them,
  // without a display-sized buffer.
  void warmFonts();
  // Hides the window and keeps it.
  void giveBack(SelectionOverlayWindow* window);
  // Deletes the kept windows that the capture now on screen did not take.
  void dropUnused();
  qsizetype keptCount() const { return kept_.size(); }

private:
  QList<QPointer<SelectionOverlayWindow>> kept_;
  bool paintedSample_ = false;
};

} // namespace olvu
