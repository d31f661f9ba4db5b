#pragma once

#include "screenshot/capture/selection_overlay_window.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <future>
#include <memory>

class QScreen;

namespace olvu {

class WorkerPool;

// The overlay windows of the last capture, kept hidden for the next one: a window that comes
// back over the same screen at the same place has its native window and its paint buffer
// already made, so the overlays show without fresh memory to fill. It keeps no picture while
// hidden. GUI thread.
class SelectionOverlayWindowPool final : public QObject {
  Q_OBJECT
public:
  explicit SelectionOverlayWindowPool(QObject* parent = nullptr) : QObject(parent) {}
  ~SelectionOverlayWindowPool() override;

  // A kept window over `screen` at the display's frame (opaque or not, as asked), made ready
  // for a new capture, or a new window.
  SelectionOverlayWindow* take(QScreen* screen, const DisplayInfo& display,
                               std::shared_ptr<const SelectionOverlayEnvironment> environment,
                               bool opaque);
  // Makes and keeps a window over each screen at its display's frame, unless one is kept
  // already, with its paint buffer made at the size it will have (a window painted in tiles:
  // the buffer of its tiles). Nothing shows. A new
  // buffer's first write runs on `workers` (fresh pages cost far more on their first write
  // than a whole frame does: seconds for a very large screen on a loaded machine); `ready`
  // runs on the GUI thread once every new buffer is written, a turn later when none is new.
  struct Target {
    QScreen* screen = nullptr;
    DisplayInfo display;
    // Over a frozen display.
    bool opaque = false;
  };
  void warm(const QList<Target>& targets, WorkerPool* workers, std::function<void()> ready);
  // Makes and keeps the native window over each screen, unless one is kept already, without
  // its paint buffer: a first capture then finds its windows (and their cursor) made and only
  // has the buffer to make, and nothing of a display's size is held before it.
  void prepareWindows(const QList<Target>& targets);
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
  // The kept window over `screen` at `frame`, opaque or not as asked.
  qsizetype keptIndex(QScreen* screen, const QRect& frame, bool opaque) const;
  // A new window for `target`, hidden and kept.
  SelectionOverlayWindow* keepNew(const Target& target);
  // Writes the new window's buffer on `workers`; false when its buffer is no picture in
  // memory (then nothing was started).
  bool fillOnWorker(SelectionOverlayWindow* window, WorkerPool* workers,
                    std::function<void()> filled);
  // The same on the GUI thread.
  static void fillHere(SelectionOverlayWindow* window);

  QList<QPointer<SelectionOverlayWindow>> kept_;
  // Windows whose buffers a worker is writing: never deleted before it is done.
  struct Filling {
    std::shared_future<void> written;
    // What waits for it (start-ups that found the window kept while it was being written).
    QList<std::function<void()>> then;
  };
  QHash<SelectionOverlayWindow*, Filling> filling_;
  QSet<SelectionOverlayWindow*> dropWhenFilled_;
  // Kept windows made ahead whose paint buffer is not made yet.
  QSet<SelectionOverlayWindow*> withoutBuffer_;
  bool paintedSample_ = false;
};

} // namespace olvu
