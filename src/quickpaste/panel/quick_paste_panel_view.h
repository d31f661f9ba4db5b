#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"
#include "quickpaste/panel/quick_paste_panel_view_state.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace olvu {

class QuickPasteConfirmationCard;
class QuickPasteLaunchAtLoginPromptCard;
class QuickPasteLinkQRCodeCard;
class QuickPasteLockCard;
class QuickPasteStatusToast;
class QuickPasteToolbarTooltip;

// The root view of the QuickPaste panel: the glass chrome at the bottom of the window with
// the top bar and the card grid inside it, and the overlays above. The search bar, the cards
// and the previews fill the slots; this view owns the frame, the stacking and the dimming.
//
// While a modal overlay is up the content is drawn from one blurred, desaturated snapshot
// instead of live. While the lock is armed that snapshot shows neutral card shapes only: no
// text or thumbnail of the history is painted behind the lock, blurred or not.
class QuickPastePanelView final : public QWidget {
  Q_OBJECT
public:
  explicit QuickPastePanelView(QWidget* parent = nullptr);

  const QuickPastePanelViewState& state() const { return state_; }
  void setState(const QuickPastePanelViewState& state);
  const QuickPastePanelViewAppearance& appearance() const { return appearance_; }
  void setAppearance(const QuickPastePanelViewAppearance& appearance);

  QWidget* topBarSlot() const { return topBar_; }
  QWidget* cardGridSlot() const { return cardGrid_; }
  // The lock card and the confirmations are made when first asked for: they hold texts in
  // fonts nothing else of the panel needs.
  QuickPasteLockCard* lockCard();
  QuickPasteStatusToast* statusToast() const { return statusToast_; }
  QuickPasteStatusToast* fileNotFoundToast() const { return fileNotFoundToast_; }
  QuickPasteConfirmationCard* quitCard();
  QuickPasteConfirmationCard* protectedDeletionCard();
  QuickPasteLinkQRCodeCard* qrCodeCard() const { return qrCard_; }
  QuickPasteLaunchAtLoginPromptCard* launchAtLoginPromptCard() const { return launchCard_; }
  QuickPasteToolbarTooltip* toolbarTooltip() const { return tooltip_; }
  // The custom-category editor's and deletion question's layer, a child of this view made
  // by the category tabs: it covers the whole view while it shows, and this view keeps it
  // at its place in the stacking, above the content and the QR card, under the toasts, the
  // lock and the confirmations.
  void hostCategoryOverlay(QWidget* overlay);
  QWidget* categoryOverlay() const { return categoryOverlay_; }
  QSize sizeHint() const override;

Q_SIGNALS:
  // A click on the locked panel outside the card.
  void lockBackgroundClicked();
  void unlockRequested();
  // The quit card's buttons; a click beside it cancels too.
  void quitCancelled();
  void quitConfirmed();
  // The protected-deletion card's buttons; a click beside it cancels too.
  void protectedDeletionCancelled();
  void protectedDeletionConfirmed();
  // The QR card's close button, or a click on its backdrop.
  void qrCodeCloseRequested();
  // The invitation's dismiss button, or a click on its scrim; its "开启".
  void launchAtLoginPromptDismissed();
  void launchAtLoginEnableRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void relayout();
  void restack();
  void followUpdates(QWidget& layer) const;
  void takeContentSnapshot();
  void placeToasts();
  void placeConfirmation(QuickPasteConfirmationCard* card);
  QImage neutralContent() const;

  QuickPastePanelViewState state_;
  QuickPastePanelViewAppearance appearance_;
  QWidget* content_;
  QWidget* topBar_;
  QWidget* cardGrid_;
  QuickPasteLockCard* lockCard_ = nullptr;
  QuickPasteStatusToast* statusToast_;
  QuickPasteStatusToast* fileNotFoundToast_;
  QuickPasteConfirmationCard* deletionCard_ = nullptr;
  QuickPasteConfirmationCard* quitCard_ = nullptr;
  QuickPasteLinkQRCodeCard* qrCard_;
  QuickPasteLaunchAtLoginPromptCard* launchCard_;
  QuickPasteToolbarTooltip* tooltip_;
  QPointer<QWidget> categoryOverlay_;
  QImage snapshot_; // the dimmed content while an overlay is up
};

} // namespace olvu
