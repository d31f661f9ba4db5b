/*
 * Shows a row of application icons and turns presses on them into signals. setEntries() cuts the
 * list to what the panel holds and sizes the widget to it; painting and hit testing both walk that
 * cut list through iconRect() and badgeRect(), so what is drawn is what can be pressed. The
 * editing flag switches a press from launching an application to asking about its tracking.
 * Nothing is launched or untracked here: the owner has to act on the signals.
 */
#include "quickpaste/searchbar/recent_applications_strip_view.h"

#include "foundation/app_localization.h"
#include "foundation/text/trimming.h"
#include "quickpaste/searchbar/recent_applications_strip_metrics.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace olvu {

namespace Strip = RecentApplicationsStripMetrics;

QString RecentApplicationEntry::resolvedName() const {
  const QString name = text::trimmedWhitespaceAndNewlines(appName);
  return name.isEmpty() ? bundleId : name;
}

RecentApplicationsStripView::RecentApplicationsStripView(QWidget* parent) : QWidget(parent) {
  setFixedHeight(int(Strip::kHeight));
}

void RecentApplicationsStripView::setEntries(const QList<RecentApplicationEntry>& entries,
                                             double panelWidth) {
  panelWidth_ = panelWidth;
  // The cut comes before the width, which is computed from the number of icons kept; a list
  // shorter than the capacity is kept whole.
  shown_ = entries.mid(0, Strip::capacity(panelWidth));
  setFixedWidth(int(Strip::width(int(shown_.size()), panelWidth)));
  update();
}

void RecentApplicationsStripView::setEditing(bool editing) {
  editing_ = editing;
  update();
}

QSize RecentApplicationsStripView::sizeHint() const {
  return {int(Strip::width(int(shown_.size()), panelWidth_)), int(Strip::kHeight)};
}

QRectF RecentApplicationsStripView::iconRect(int index) const {
  return {Strip::kHorizontalPadding + index * (Strip::kIconSize + Strip::kIconSpacing),
          (height() - Strip::kIconSize) / 2, Strip::kIconSize, Strip::kIconSize};
}

QRectF RecentApplicationsStripView::badgeRect(int index) const {
  const QRectF icon = iconRect(index);
  // The badge hangs over the icon's upper right corner: the first icon spans x 12 to 48 from y 8,
  // so its badge spans x 38 to 54 from y 2, ending just before the second icon at 56.
  return {icon.right() - 10, icon.top() - 6, 16, 16};
}

QMessageBox* RecentApplicationsStripView::askToStopTracking(const QString& bundleId) {
  const auto entry = std::find_if(shown_.begin(), shown_.end(),
                                  [&](const auto& e) { return e.bundleId == bundleId; });
  // An id that is not among the shown entries still gets its question, with the id itself as the
  // name.
  const QString name = entry != shown_.end() ? entry->resolvedName() : bundleId;
  auto* box = new QMessageBox(window());
  // The box deletes itself when closed, so the returned pointer must not be kept beyond that.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->setIcon(QMessageBox::Warning);
  box->setText(AppLocalization::currentString(QStringLiteral("确定以后不再追踪此应用吗？")));
  box->setInformativeText(AppLocalization::currentFormattedString(
      QStringLiteral("后续将不再记录 %@ 的最近使用状态。"), {name}));
  box->addButton(AppLocalization::currentString(QStringLiteral("取消")), QMessageBox::RejectRole);
  QPushButton* confirm = box->addButton(AppLocalization::currentString(QStringLiteral("确定")),
                                        QMessageBox::DestructiveRole);
  // Any button other than the confirming one leaves the application tracked. The id is captured by
  // value because the answer arrives after this method has returned.
  connect(box, &QMessageBox::buttonClicked, this, [this, confirm, bundleId](QAbstractButton* b) {
    if (b == confirm) Q_EMIT stopTrackingRequested(bundleId);
  });
  // Emitted before open(), so that listeners can prepare while the question is not yet visible.
  Q_EMIT questionOpening(box);
  box->open();
  return box;
}

void RecentApplicationsStripView::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  for (int i = 0; i < shown_.size(); ++i) {
    if (editing_) {
      // The whole badge rectangle takes the press, including the corners outside the drawn circle.
      if (badgeRect(i).contains(at)) {
        askToStopTracking(shown_[i].bundleId);
        return;
      }
      continue; // in editing mode the icon itself opens nothing
    }
    if (iconRect(i).contains(at)) {
      Q_EMIT launchRequested(shown_[i].bundleId);
      return;
    }
  }
}

void RecentApplicationsStripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 16, 16);
  painter.fillPath(shape, QColor(250, 250, 252, 235));
  const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"));
  for (int i = 0; i < shown_.size(); ++i) {
    const QIcon& icon = shown_[i].icon.isNull() ? generic : shown_[i].icon;
    icon.paint(&painter, iconRect(i).toRect());
    if (!editing_) continue;
    const QRectF badge = badgeRect(i);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.72 * 255)), 0.8));
    painter.setBrush(QColor(255, 59, 48, int(0.96 * 255)));
    // The inset is half the 0.8 outline, which keeps the stroke inside the badge's 16 by 16
    // square.
    painter.drawEllipse(badge.adjusted(0.4, 0.4, -0.4, -0.4));
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(badge.left() + 4.5, badge.center().y()),
                     QPointF(badge.right() - 4.5, badge.center().y()));
  }
}

} // namespace olvu
