#include "quickpaste/assembly/quick_paste_preview_toggle.h"

#include "foundation/app_localization.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/browser/quick_paste_preview_window_sizing.h"
#include "quickpaste/commands/quick_paste_preview_rules.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include <QWindow>

namespace olvu {

QuickPastePreviewToggle::QuickPastePreviewToggle(QuickPastePreviewToggleInputs inputs)
    : in_(std::move(inputs)) {}

bool QuickPastePreviewToggle::isEditing() const {
  return preview_ && preview_->isVisible() && preview_->editModeState().isEditing();
}

void QuickPastePreviewToggle::followSelection(const std::function<void()>& hidePreviews) {
  if (!preview_ || !preview_->isVisible() || isEditing()) return;
  const QList<QuickPasteItemSnapshot>& shown = in_.state.displayedItems();
  const qint64 index = in_.state.selectedIndex();
  if (index < 0 || index >= shown.size()) return;
  const QUuid id = shown[index].id;
  if (preview_->previewedItemID() == id || pending_ == id) return;
  // Not the card shown, not the one being read: the toggle shows it.
  toggle(hidePreviews);
}

void QuickPastePreviewToggle::cancelPending() {
  ++request_;
  pending_.reset();
  editWhenShown_.reset();
}

bool QuickPastePreviewToggle::toggle(const std::function<void()>& hidePreviews) {
  const std::optional<QUuid> pending = std::exchange(pending_, std::nullopt);
  editWhenShown_.reset();
  const quint64 request = ++request_;
  QuickPasteState& state = in_.state;
  const QList<QuickPasteItemSnapshot>& shown = state.displayedItems();
  const qint64 index = state.selectedIndex();
  if (index < 0 || index >= shown.size()) return show(std::nullopt, hidePreviews);
  const QuickPasteItemSnapshot& card = shown[index];
  // Every item is read off the GUI thread: a picture's bytes (tens of megabytes for a large
  // one), a file's location (which may be in its bookmark alone) and a text's row (the whole
  // text, megabytes for a long one; its bytes stay in the store, the preview shows the plain
  // text). Space again before it lands, or on the item shown, closes instead; a landing after
  // another toggle, a closing of the previews, a new selection or the panel's hiding shows
  // nothing.
  const bool showsIt = preview_ && preview_->isVisible() && preview_->previewedItemID() == card.id;
  if (pending == card.id || showsIt) {
    hidePreviews();
    return true;
  }
  pending_ = card.id;
  const bool isText = card.contentType != ClipboardContentType::Image &&
                      card.contentType != ClipboardContentType::File;
  // A long text takes a while to come: its window shows the loading sign at once.
  if (isText && card.plainText.size() >= QuickPasteImagePreviewView::kLargeTextLength)
    showLoading(card);
  const auto payload = isText ? QuickPastePreviewToggleInputs::ItemPayload::LeftInStore
                              : QuickPastePreviewToggleInputs::ItemPayload::Loaded;
  in_.readItem(
      card.id,
      [this, request, id = card.id, hidePreviews](const std::optional<ClipboardItem>& item) {
        if (request != request_ || pending_ != id) return;
        pending_.reset();
        const std::optional<QUuid> edit = std::exchange(editWhenShown_, std::nullopt);
        const QList<QuickPasteItemSnapshot>& now = in_.state.displayedItems();
        const qint64 selected = in_.state.selectedIndex();
        if (!in_.state.panelShown() || in_.state.fullscreenBrowserVisible() || selected < 0 ||
            selected >= now.size() || now[selected].id != id) {
          if (preview_ && preview_->isLoading()) hidePreviews();
          return;
        }
        if (!item && edit == id && in_.showFileNotFound) in_.showFileNotFound();
        show(item, hidePreviews);
        if (edit == id && preview_ && preview_->isVisible() && preview_->previewedItemID() == id)
          preview_->enterEditMode();
      },
      payload);
  return true;
}

void QuickPastePreviewToggle::editWhenShown(const QUuid& id) {
  if (pending_ == id) editWhenShown_ = id;
}

void QuickPastePreviewToggle::showLoading(const QuickPasteItemSnapshot& card) {
  // The data layer builds the window on first use.
  if (!in_.buildPreview() || !preview_) return;
  const Place place = this->place(card.id);
  preview_->showLoading(card.contentType, card.plainText, place.anchor, place.display,
                        place.panelFrame, place.parent);
  followPanel();
}

QuickPastePreviewToggle::Place QuickPastePreviewToggle::place(const QUuid& id) const {
  Place place;
  QuickPastePanelWindowController* window = in_.panelWindow();
  place.panelFrame = window ? std::optional(window->frame()) : std::nullopt;
  std::optional<QRectF> anchor;
  if (place.panelFrame) anchor = in_.cardOnScreen(id, *place.panelFrame);
  place.anchor = anchor ? *anchor : place.panelFrame.value_or(QRectF());
  place.display = window ? window->screen() : std::nullopt;
  place.parent = window && window->panel() ? window->panel()->windowHandle() : nullptr;
  return place;
}

bool QuickPastePreviewToggle::show(const std::optional<ClipboardItem>& item,
                                   const std::function<void()>& hidePreviews) {
  // The data layer builds the window on first use.
  QuickPastePreviewWindow* preview = in_.buildPreview() ? preview_ : nullptr;
  QuickPastePreviewKinds kinds;
  if (item) {
    kinds = QuickPastePreviewPredicates::previewKinds(
        *item, QString(), QuickPastePreviewWindowSizing::pictureSize(*item).has_value(), true);
  }
  QuickPastePreviewScreen screen;
  screen.panelVisible = preview && preview->isVisible();
  screen.panelItemID = preview ? preview->previewedItemID() : std::nullopt;
  const auto outcome =
      QuickPastePreviewRules::toggle(item ? std::optional(item->id) : std::nullopt, kinds, screen);
  if (outcome != QuickPastePreviewOutcome::Show || !preview) {
    hidePreviews();
    const QString message = QuickPastePreviewRules::message(outcome);
    if (!message.isEmpty()) in_.showBanner(AppLocalization::currentString(message));
    return true;
  }
  const Place place = this->place(item->id);
  if (!preview->show(*item, place.anchor, place.display, place.panelFrame, place.parent)) {
    hidePreviews();
    return true;
  }
  followPanel();
  return true;
}

void QuickPastePreviewToggle::followPanel() {
  // The preview moves with the panel it belongs to.
  QuickPastePanelWindowController* window = in_.panelWindow();
  QuickPastePreviewWindow* preview = preview_;
  if (preview && window && window->panel() && followed_ != window->panel()) {
    followed_ = window->panel();
    lastPanelPosition_ = followed_->pos();
    connect(window->panel(), &QuickPastePanel::moved, preview, [this, preview] {
      const QPoint now = followed_ ? followed_->pos() : lastPanelPosition_;
      if (preview->isVisible())
        preview->panel()->move(preview->panel()->pos() + now - lastPanelPosition_);
      lastPanelPosition_ = now;
    });
  }
  if (followed_) lastPanelPosition_ = followed_->pos();
}

} // namespace olvu
