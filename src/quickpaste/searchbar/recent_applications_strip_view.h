#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QMessageBox;

namespace olvu {

// One application of the strip.
struct RecentApplicationEntry {
  QString bundleId;
  QString appName;
  QIcon icon; // null until its load finished: the generic application icon is shown

  // The name shown in the question: the trimmed name, else the bundle id.
  QString resolvedName() const;
};

// The floating row of recently used applications: as many icons as the panel's width
// holds, a click launches one; in editing mode a red minus badge asks (a window-modal
// question) before an application stops being tracked. Icons are loaded one at a time.
class RecentApplicationsStripView final : public QWidget {
  Q_OBJECT
public:
  explicit RecentApplicationsStripView(QWidget* parent = nullptr);

  // The records in display order; only the first `capacity` for `panelWidth` are shown.
  void setEntries(const QList<RecentApplicationEntry>& entries, double panelWidth);
  void setEditing(bool editing);
  const QList<RecentApplicationEntry>& shown() const { return shown_; }
  // Asks whether `bundleId` should no longer be tracked; the question is the panel's child.
  QMessageBox* askToStopTracking(const QString& bundleId);
  QSize sizeHint() const override;

Q_SIGNALS:
  void launchRequested(const QString& bundleId);
  void stopTrackingRequested(const QString& bundleId);
  // The stop-tracking question is about to show: the panel keeps its keys off the cards.
  void questionOpening(QWidget* question);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QRectF iconRect(int index) const;
  QRectF badgeRect(int index) const;

  QList<RecentApplicationEntry> shown_;
  double panelWidth_ = 1320;
  bool editing_ = false;
};

} // namespace olvu
