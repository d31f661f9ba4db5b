#include "quickpaste/panel/quick_paste_panel_view.h"

#include "quickpaste/panel/quick_paste_confirmation_card.h"
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_card.h"
#include "quickpaste/panel/quick_paste_link_qr_code_card.h"
#include "quickpaste/panel/quick_paste_lock_card.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_toolbar_tooltip.h"
#include "ui/quick_paste_glass_panel_background.h"
#include "ui/quick_paste_panel_glass_values.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"
#include "ui/quick_paste_status_toast.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace olvu {
namespace {

// Blur by scaling down and up again: close enough to a 7-point blur for a backdrop, and it
// runs once per overlay, not per frame.
QImage blurred(const QImage& image) {
  if (image.isNull()) return image;
  const QSize small(std::max(1, image.width() / 6), std::max(1, image.height() / 6));
  return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void desaturate(QImage& image, double saturation) {
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      const double gray = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
      const auto mix = [&](int c) {
        return static_cast<int>(std::lround(gray + (c - gray) * saturation));
      };
      line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
    }
  }
}

// Layout in fractions of points lands on whole pixels by rounding, not by flooring.
QRect rounded(const QRectF& r) {
  return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

} // namespace

QuickPastePanelView::QuickPastePanelView(QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)), topBar_(new QWidget(content_)),
      cardGrid_(new QWidget(content_)), statusToast_(new QuickPasteStatusToast(this)),
      fileNotFoundToast_(new QuickPasteStatusToast(this)),
      qrCard_(new QuickPasteLinkQRCodeCard(this)),
      launchCard_(new QuickPasteLaunchAtLoginPromptCard(this)),
      tooltip_(new QuickPasteToolbarTooltip(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  statusToast_->hide();
  fileNotFoundToast_->hide();
  qrCard_->hide();
  launchCard_->hide();
  tooltip_->hide();
  connect(launchCard_, &QuickPasteLaunchAtLoginPromptCard::dismissed, this,
          &QuickPastePanelView::launchAtLoginPromptDismissed);
  connect(launchCard_, &QuickPasteLaunchAtLoginPromptCard::enableRequested, this,
          &QuickPastePanelView::launchAtLoginEnableRequested);
  connect(qrCard_, &QuickPasteLinkQRCodeCard::closeRequested, this,
          &QuickPastePanelView::qrCodeCloseRequested);
  relayout();
}

QuickPasteLockCard* QuickPastePanelView::lockCard() {
  if (lockCard_) return lockCard_;
  lockCard_ = new QuickPasteLockCard(this);
  lockCard_->hide();
  lockCard_->setAppearance(appearance_);
  connect(lockCard_, &QuickPasteLockCard::unlockRequested, this,
          &QuickPastePanelView::unlockRequested);
  return lockCard_;
}

QuickPasteConfirmationCard* QuickPastePanelView::quitCard() {
  if (quitCard_) return quitCard_;
  quitCard_ = new QuickPasteConfirmationCard(QuickPasteConfirmationKind::Quit, this);
  quitCard_->hide();
  quitCard_->setAppearance(appearance_);
  connect(quitCard_, &QuickPasteConfirmationCard::cancelled, this,
          &QuickPastePanelView::quitCancelled);
  connect(quitCard_, &QuickPasteConfirmationCard::confirmed, this,
          &QuickPastePanelView::quitConfirmed);
  return quitCard_;
}

QuickPasteConfirmationCard* QuickPastePanelView::protectedDeletionCard() {
  if (deletionCard_) return deletionCard_;
  deletionCard_ =
      new QuickPasteConfirmationCard(QuickPasteConfirmationKind::ProtectedDeletion, this);
  deletionCard_->hide();
  deletionCard_->setAppearance(appearance_);
  connect(deletionCard_, &QuickPasteConfirmationCard::cancelled, this,
          &QuickPastePanelView::protectedDeletionCancelled);
  connect(deletionCard_, &QuickPasteConfirmationCard::confirmed, this,
          &QuickPastePanelView::protectedDeletionConfirmed);
  return deletionCard_;
}

QSize QuickPastePanelView::sizeHint() const {
  return QSizeF(state_.panelWidth, state_.windowHeight()).toSize();
}

void QuickPastePanelView::setState(const QuickPastePanelViewState& state) {
  const bool overlayWasVisible = state_.mainPanelOverlayIsVisible();
  const bool wasLocked = state_.lockArmed;
  const bool reshaped = state_.panelWidth != state.panelWidth || state_.rowMode != state.rowMode;
  state_ = state;
  // The dimmed picture is of the content as laid out now: an overlay raised before the panel
  // took its width (the status menu's quit on a hidden panel) is pictured again.
  if (state_.mainPanelOverlayIsVisible() &&
      (!overlayWasVisible || wasLocked != state_.lockArmed || reshaped))
    takeContentSnapshot();
  else if (!state_.mainPanelOverlayIsVisible())
    snapshot_ = QImage();
  relayout();
  update();
}

void QuickPastePanelView::setAppearance(const QuickPastePanelViewAppearance& appearance) {
  // Pushed on every summons: the same appearance repaints nothing and the prompt card does
  // not sample its glass again.
  if (appearance == appearance_) return;
  appearance_ = appearance;
  if (lockCard_) lockCard_->setAppearance(appearance);
  if (quitCard_) quitCard_->setAppearance(appearance);
  if (deletionCard_) deletionCard_->setAppearance(appearance);
  qrCard_->setAppearance(appearance);
  launchCard_->setAppearance(appearance);
  update();
}

void QuickPastePanelView::relayout() {
  const QRectF chrome = state_.chromeRect();
  content_->setGeometry(rounded(chrome));
  const QPointF origin = chrome.topLeft();
  topBar_->setGeometry(rounded(state_.topBarRect().translated(-origin)));
  cardGrid_->setGeometry(rounded(state_.cardGridRect().translated(-origin)));
  // Live content is shown only while nothing covers it.
  content_->setVisible(!state_.mainPanelOverlayIsVisible());
  // The QR card's backdrop takes the clicks over the content it leaves sharp.
  content_->setAttribute(Qt::WA_TransparentForMouseEvents,
                         !state_.contentTakesClicks() || state_.showsQRCode());
  if (lockCard_ || state_.showsLockCard()) lockCard()->setVisible(state_.showsLockCard());
  if (state_.showsLockCard()) {
    followUpdates(*lockCard_);
    lockCard_->setUnlockInProgress(state_.unlockInProgress);
    lockCard_->setErrorMessage(state_.unlockErrorMessage);
    lockCard_->adjustSize();
    const QSize card = lockCard_->size();
    lockCard_->move(static_cast<int>(std::lround(state_.panelWidth / 2 - card.width() / 2.0)),
                    static_cast<int>(std::lround(state_.lockCardCenterY() - card.height() / 2.0)));
  }
  // The invitation sits in the middle of the panel, under every other card and the toasts.
  const bool launchCardAppears = state_.showsLaunchAtLoginPrompt && launchCard_->isHidden();
  launchCard_->setVisible(state_.showsLaunchAtLoginPrompt);
  if (launchCardAppears) launchCard_->takeKeyboardFocus();
  if (state_.showsLaunchAtLoginPrompt) {
    launchCard_->setStoredCount(state_.launchAtLoginPromptCount);
    launchCard_->adjustSize();
    const QPointF centre = QRectF(0, 0, state_.panelWidth, state_.windowHeight()).center();
    launchCard_->move(
        QPointF(centre.x() - launchCard_->width() / 2.0, centre.y() - launchCard_->height() / 2.0)
            .toPoint());
  }
  // The QR card sits in the middle of the panel, over the content and under the toasts.
  qrCard_->setVisible(state_.showsQRCode());
  if (state_.showsQRCode()) {
    qrCard_->setUrl(*state_.qrCodeURL);
    qrCard_->adjustSize();
    const QPointF centre = QRectF(0, 0, state_.panelWidth, state_.windowHeight()).center();
    qrCard_->move(QPointF(centre.x() - qrCard_->width() / 2.0, centre.y() - qrCard_->height() / 2.0)
                      .toPoint());
  }
  placeToasts();
  if (categoryOverlay_) categoryOverlay_->setGeometry(rect());
  // The confirmations sit in the middle of the chrome, the quit card topmost of all.
  if (state_.showsProtectedDeletionConfirmation) {
    placeConfirmation(protectedDeletionCard());
  } else if (deletionCard_) {
    deletionCard_->hide();
  }
  if (state_.showsQuitConfirmation) {
    placeConfirmation(quitCard());
  } else if (quitCard_) {
    quitCard_->hide();
  }
  restack();
}

// The status toast, the file-not-found banner and the toolbar tooltip.
void QuickPastePanelView::placeToasts() {
  // The toast lies over the cards; while locked its own messages come above the lock card.
  statusToast_->setVisible(state_.statusToast.has_value());
  if (state_.statusToast) {
    statusToast_->setContent(*state_.statusToast);
    const QSizeF size(statusToast_->sizeHint());
    statusToast_->setGeometry(rounded(
        state_.lockArmed
            ? QuickPasteStatusToast::lockedFrame(state_.panelWidth, state_.lockCardCenterY(), size)
            : QuickPasteStatusToast::frame(state_.cardGridRect(), size)));
  }
  // The file-not-found banner sits low over the cards, under the status toast.
  fileNotFoundToast_->setVisible(state_.fileNotFoundBanner.has_value());
  if (state_.fileNotFoundBanner) {
    fileNotFoundToast_->setContent({*state_.fileNotFoundBanner, true});
    fileNotFoundToast_->setGeometry(rounded(QuickPasteStatusToast::fileNotFoundFrame(
        state_.chromeRect(), QuickPastePanelLayout::fileNotFoundToastBottomPadding(state_.rowMode),
        QSizeF(fileNotFoundToast_->sizeHint()))));
  }
  // The toolbar tooltip hangs under the top bar while the content is live.
  const bool showsTooltip = state_.toolbarTooltip && !state_.mainPanelOverlayIsVisible();
  tooltip_->setVisible(showsTooltip);
  if (showsTooltip) {
    tooltip_->setContent(*state_.toolbarTooltip);
    tooltip_->setGeometry(rounded(QuickPasteToolbarTooltip::frame(
        state_.topBarRect(), state_.toolbarTooltip->centerX, QSizeF(tooltip_->sizeHint()))));
  }
}

void QuickPastePanelView::placeConfirmation(QuickPasteConfirmationCard* card) {
  const QPointF middle = state_.chromeRect().center();
  card->show();
  followUpdates(*card);
  card->adjustSize();
  card->move(
      QPointF(middle.x() - card->width() / 2.0, middle.y() - card->height() / 2.0).toPoint());
}

// A card made while the view's updates were off (as they are while a hidden panel is first
// set up) keeps them off once the view has them again: it would sit on the panel, taking
// clicks and keys, and never be drawn.
void QuickPastePanelView::followUpdates(QWidget& layer) const {
  if (updatesEnabled() && !layer.updatesEnabled()) layer.setUpdatesEnabled(true);
}

void QuickPastePanelView::restack() {
  // Back to front, as QuickPastePanelLayer orders them; while locked the toast's own
  // messages come above the lock card.
  QList<QWidget*> layers{qrCard_, categoryOverlay_.data(), launchCard_, fileNotFoundToast_};
  if (!state_.lockArmed) layers << statusToast_;
  layers << tooltip_ << lockCard_;
  if (state_.lockArmed) layers << statusToast_;
  layers << deletionCard_ << quitCard_;
  for (QWidget* layer : std::as_const(layers))
    if (layer && !layer->isHidden()) layer->raise();
}

void QuickPastePanelView::hostCategoryOverlay(QWidget* overlay) {
  categoryOverlay_ = overlay;
  if (!overlay) return;
  if (overlay->parentWidget() != this) overlay->setParent(this);
  relayout();
}

void QuickPastePanelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// An overlay raised while the panel was away pictures the content it covers once the panel
// is up and its first page laid out (a turn later), not the empty content of before.
void QuickPastePanelView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!state_.mainPanelOverlayIsVisible()) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!state_.mainPanelOverlayIsVisible()) return;
        takeContentSnapshot();
        relayout();
        update();
      },
      Qt::QueuedConnection);
}

QImage QuickPastePanelView::neutralContent() const {
  using namespace QuickPastePanelLayout;
  const QRectF chrome = state_.chromeRect();
  QImage image(chrome.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor shape =
      appearance_.usesDarkPanelTheme ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 22);
  painter.setPen(Qt::NoPen);
  painter.setBrush(shape);
  const QRectF bar = state_.topBarRect().translated(-chrome.topLeft());
  painter.drawRoundedRect(QRectF(bar.left(), bar.top() + 6, bar.width() * 0.3, bar.height() - 12),
                          12, 12);
  const QRectF grid = state_.cardGridRect().translated(-chrome.topLeft());
  const int rows = state_.rowMode == QuickPastePanelRowMode::Double ? 2 : 1;
  for (int row = 0; row < rows; ++row) {
    for (double x = grid.left(); x + 200 <= grid.right(); x += 200 + kCardSpacing)
      painter.drawRoundedRect(
          QRectF(x, grid.top() + row * (kCardHeight + kCardSpacing), 200, kCardHeight), 12, 12);
  }
  return image;
}

void QuickPastePanelView::takeContentSnapshot() {
  // Behind the lock, what is under the card is never rendered from the history.
  QImage image = state_.lockArmed ? neutralContent() : content_->grab().toImage();
  image = blurred(image);
  desaturate(image, 0.55);
  snapshot_ = image;
}

void QuickPastePanelView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRectF chrome = state_.chromeRect();
  const auto values = QuickPastePanelGlassValues::forSettings(
      appearance_.panelOpacity, appearance_.panelTintStrength, appearance_.usesDarkPanelTheme);
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = clampedPanelCornerRadius(appearance_.cornerRadiusSetting);
  background.tintColor = appearance_.panelTintColor;
  background.tintOpacity = values.tintOpacity;
  background.materialOpacity = values.materialOpacity;
  background.strokeColor = appearance_.panelStrokeColor;
  background.surfaceOverlayColor = appearance_.panelSurfaceOverlayColor;
  background.surfaceOverlayOpacity = appearance_.panelSurfaceOverlayOpacity;
  background.paint(painter, chrome, appearance_.glass, event->rect());
  if (!snapshot_.isNull() && state_.mainPanelOverlayIsVisible()) {
    painter.setOpacity(0.72);
    painter.drawImage(chrome.topLeft(), snapshot_);
    painter.setOpacity(1);
  }
  if (state_.showsQuitConfirmation || state_.showsProtectedDeletionConfirmation)
    painter.fillRect(chrome, QColor(0, 0, 0, qRound(0.08 * 255)));
  else if (state_.showsQRCode())
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.08 * 255)));
  else if (state_.showsLaunchAtLoginPrompt)
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.1 * 255)));
}

void QuickPastePanelView::mousePressEvent(QMouseEvent* event) {
  // The dimmed area around a confirmation cancels it; the panel stays.
  if (state_.showsQuitConfirmation) {
    Q_EMIT quitCancelled();
    return;
  }
  if (state_.showsProtectedDeletionConfirmation) {
    Q_EMIT protectedDeletionCancelled();
    return;
  }
  if (state_.showsQRCode()) {
    Q_EMIT qrCodeCloseRequested();
    return;
  }
  if (state_.showsLaunchAtLoginPrompt && !state_.lockArmed) {
    Q_EMIT launchAtLoginPromptDismissed();
    return;
  }
  if (state_.lockArmed && !lockCard()->geometry().contains(event->position().toPoint())) {
    Q_EMIT lockBackgroundClicked();
    return;
  }
  QWidget::mousePressEvent(event);
}

} // namespace olvu
