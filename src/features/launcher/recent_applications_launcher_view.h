#pragma once

#include "model/recent_app_record.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

namespace olvu {

class Clock;
class HoverHint;

// The launcher's strip: one 58 x 58 tile per application on a rounded dark glass band at the
// bottom of the window, the selected tile outlined. A click on a tile opens it. Icons come
// from `iconProvider`, which answers from memory only; a missing icon shows the generic one.
// A tile the pointer rests on for a second shows the application's name in a callout above
// it, gone as soon as the pointer leaves.
class RecentApplicationsLauncherView final : public QWidget {
  Q_OBJECT
public:
  using IconProvider = std::function<QImage(const QString& bundleId)>;

  explicit RecentApplicationsLauncherView(Clock& clock, QWidget* parent = nullptr);
  ~RecentApplicationsLauncherView() override;

  // Reads every icon again and repaints.
  void render(const QList<RecentAppRecord>& apps, int selectedIndex, const IconProvider& icons);

  const QList<RecentAppRecord>& apps() const { return apps_; }
  int selectedIndex() const { return selected_; }
  // Where the tile of `index` is drawn, in the view's coordinates.
  QRect tileRect(int index) const;
  // The tile under `position`, or -1.
  int tileAt(QPointF position) const;
  // The band behind the tiles, in the view's coordinates.
  QRectF stripRect() const;
  // The name shown for a record: its name, else its id.
  static QString displayName(const RecentAppRecord& app);

  // The name callout of the hovered tile.
  HoverHint& nameHint() const { return *nameHint_; }

  std::function<void(const RecentAppRecord&)> onOpen;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void hoverTile(int index);

  HoverHint* nameHint_ = nullptr;
  QList<RecentAppRecord> apps_;
  QList<QImage> icons_;
  int selected_ = 0;
};

} // namespace olvu
