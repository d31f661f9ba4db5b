#include "app/quick_paste_browser_installer.h"
#include "app/screen_capture_hooks.h"

#include "app/app_model.h"
#include "app/quick_paste_card_drag_data.h"
#include "app/quick_paste_card_grid_installer.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_preview_services.h"
#include "app/setting_value_or.h"
#include "features/history/stored_item_lookup.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "model/hex_color.h"
#include "preview/quick_look_preview_materializer.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_window.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/browser/quick_paste_preview_window_sizing.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_preview_rules.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_card_looks.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/feature/quick_paste_window_factories.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWindow>

namespace olvu {
namespace {

QString localized(const QString& key) {
  return AppLocalization::currentString(key);
}

bool usesDarkPanelTheme(const AppModel& model) {
  return QuickPastePanelChromeAppearance::manual(model.appearance().effectivePalette())
      .usesDarkPanelTheme;
}

} // namespace

QuickPasteBrowserInstallation::QuickPasteBrowserInstallation(AppModel& model,
                                                             QuickPastePanelAssembly& panel,
                                                             PanelWindowSystem& windows)
    : model_(model), panel_(panel), windows_(windows),
      editing_(std::make_unique<QuickPasteCardItemEditing>(model, &panel.messages())) {}

QuickPasteBrowserInstallation::~QuickPasteBrowserInstallation() = default;

void QuickPasteBrowserInstallation::addFactories(QuickPasteWindowFactories& factories) {
  factories.fullscreenBrowser = [this] { return makeFullscreenBrowser(model_); };
  factories.imagePreview = [this] { return makeImagePreview(model_); };
}

std::unique_ptr<QuickPasteFullscreenBrowserPanelController>
QuickPasteBrowserInstallation::makeFullscreenBrowser(AppModel& model) {
  if (!model.screens()) return nullptr;
  QuickPasteDataFeature& data = model.quickPasteData();
  QuickPasteFullscreenBrowserGridHost grid;
  grid.cardCameIntoView = [&data](const QUuid& id) {
    if (QuickPastePanelFlows* flows = data.panelFlows())
      flows->fullscreenBrowser().loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(id);
  };
  grid.isLockArmed = [&model] { return model.quickPasteLockArmed(); };
  grid.showLockedToast = [this] {
    panel_.messages().showToast(localized(QStringLiteral("请先解锁后继续使用 Olvu。")), true);
  };
  // A card gone meanwhile copies nothing and the browser stays.
  grid.copy = [this](const QuickPasteItemSnapshot& card) {
    panel_.copyItem(card.id, nullptr, false);
  };
  grid.dragData = [&model](const QuickPasteItemSnapshot& card) {
    return quickPasteCardDragMimeData(model, card);
  };
  auto view =
      std::make_unique<QuickPasteFullscreenBrowserView>(makeQuickPasteCardLooks(model), grid);
  QuickPasteFullscreenBrowserWindowHost host;
  host.paste = [this](const QuickPasteItemSnapshot& card, std::function<void(bool)> landed) {
    QuickPasteItemCommands* commands = panel_.commands();
    if (commands)
      (void)commands->pasteByDisplayedIndex(-1, card, PasteFormat::PlainText, false,
                                            std::move(landed));
  };
  host.hideBrowser = [&data](bool animated) {
    if (QuickPastePanelFlows* flows = data.panelFlows())
      flows->fullscreenBrowser().hideQuickPasteFullscreenBrowser(animated);
  };
  host.palette = [&model] { return model.appearance().effectivePalette(); };
  auto window = std::make_unique<QuickPasteFullscreenBrowserWindow>(
      std::move(view), *model.screens(), model.clock(), windows_, std::move(host));
  QuickPasteFullscreenBrowserWindow* browser = window.get();
  browser_ = browser;
  QuickPastePanelFlowState& flow = data.panelFlowState();
  const auto push = [browser, &flow] {
    browser->view()->setSnapshots(flow.quickPasteAllSnapshots(),
                                  flow.quickPasteFullscreenHasMore() ||
                                      flow.quickPasteFullscreenIsLoading());
  };
  flow.quickPasteAllSnapshots.observe(browser, push);
  flow.quickPasteFullscreenHasMore.observe(browser, push);
  flow.quickPasteFullscreenIsLoading.observe(browser, push);
  model.quickPasteLockArmed.observe(browser, [browser] { browser->view()->update(); });
  push();
  return window;
}

std::unique_ptr<QuickPasteImagePreviewPanelController>
QuickPasteBrowserInstallation::makeImagePreview(AppModel& model) {
  if (!model.screens()) return nullptr;
  QuickPastePreviewServices services = QuickPastePreviewSetup::services(model);
  auto window = std::make_unique<QuickPastePreviewWindow>(
      *model.screens(), windows_, std::move(services), previewHost(model), ocrHost(model));
  preview_ = window.get();
  return window;
}

// What the item preview does on its buttons and keys, and reads of the model.
QuickPastePreviewWindowHost QuickPasteBrowserInstallation::previewHost(AppModel& model) {
  QuickPasteDataFeature& data = model.quickPasteData();
  QuickPastePreviewWindowHost host;
  host.actions = QuickPastePreviewSetup::itemActions(model, panel_, *editing_);
  // Pasted as plain text from the item read whole (the shown one may lack its payloads),
  // then the panel goes. A gone item gives the banner and the panel stays to show it.
  host.actions.onPaste = [this](const ClipboardItem& item) {
    panel_.whenItemIsRead(item.id, nullptr, true, [this](const ClipboardItem& stored) {
      if (QuickPasteItemCommands* commands = panel_.commands())
        commands->paste(stored, PasteFormat::PlainText);
      panel_.hidePanel(QStringLiteral("unspecified"));
    });
  };
  host.actions.onOpenInBrowser = [](const QUrl& url) {
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
      QDesktopServices::openUrl(url);
  };
  host.openFolder = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  host.showError = [this](const QString& text) { panel_.messages().showBanner(text); };
  host.pin = [this](const ClipboardItem& item, const QRectF& frame) {
    panel_.pinOnScreen(item, frame, nullptr);
  };
  host.deleteItem = [&model, this](const ClipboardItem& item) {
    if (preview_) preview_->hide();
    model.previews().systemQuickLook().hidePreview();
    model.quickPaste().requestAnimatedDeletion(item.id);
  };
  host.deleteShortcut = [&model] {
    return settingValueOr(model.quickPasteDeleteShortcut(), QString());
  };
  host.dismiss = [this, &model] {
    if (preview_) preview_->hide();
    model.previews().systemQuickLook().hidePreview();
  };
  host.panelWidth = [&data] { return double(data.panelFlowState().quickPastePanelWidth()); };
  host.textSize = [&model] { return settingValueOr(model.quickPastePreviewTextSize(), 16.0); };
  host.localized = localized;
  host.cacheDirectory = [&model] { return model.previews().materializer().cacheDirectory(); };
  host.dressInputs = [&model](QuickPastePreviewInputs& inputs) {
    QuickPastePreviewSetup::dressInputs(model, inputs);
  };
  host.usesDarkTheme = [&model] { return usesDarkPanelTheme(model); };
  return host;
}

// The recognised-text window: its copy, language and looks.
OCRResultWindow::Host QuickPasteBrowserInstallation::ocrHost(AppModel& model) {
  OCRResultWindow::Host ocr;
  ocr.copyText = [&model](const QString& text) {
    return copyOCRTextToClipboardAndStore(model, text);
  };
  ocr.locale = [&model] { return model.interfaceLocale(); };
  ocr.closedByKey = [&model] {
    if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
      flows->returnKeyboardToPanel();
  };
  ocr.appearance = [&model] {
    const QuickPasteAppearancePalette palette = model.appearance().effectivePalette();
    OCRResultPanelAppearance look;
    look.dark = usesDarkPanelTheme(model);
    look.panelTintColor = hexColor(palette.panelTintHex, Qt::white);
    look.accentColor = hexColor(palette.cardSelectedTopBarHex, QColor(0x01, 0x80, 0xFF));
    look.panelOpacity = int(palette.panelOpacity);
    return look;
  };
  return ocr;
}

bool QuickPasteBrowserInstallation::isPreviewEditing() const {
  return preview_ && preview_->isVisible() && preview_->editModeState().isEditing();
}

void QuickPasteBrowserInstallation::followSelection(const std::function<void()>& hidePreviews) {
  if (!preview_ || !preview_->isVisible() || isPreviewEditing()) return;
  const QList<QuickPasteItemSnapshot>& shown = model_.quickPaste().displayedItems();
  const qint64 index = model_.quickPaste().selectedIndex();
  if (index < 0 || index >= shown.size()) return;
  const QUuid id = shown[index].id;
  if (preview_->previewedItemID() == id || pendingPreview_ == id) return;
  // Not the card shown, not the one being read: the toggle shows it.
  togglePreview(hidePreviews);
}

void QuickPasteBrowserInstallation::cancelPendingPreview() {
  ++previewRequest_;
  pendingPreview_.reset();
  editWhenShown_.reset();
}

bool QuickPasteBrowserInstallation::togglePreview(const std::function<void()>& hidePreviews) {
  const std::optional<QUuid> pending = std::exchange(pendingPreview_, std::nullopt);
  editWhenShown_.reset();
  const quint64 request = ++previewRequest_;
  QuickPasteState& state = model_.quickPaste();
  const QList<QuickPasteItemSnapshot>& shown = state.displayedItems();
  const qint64 index = state.selectedIndex();
  if (index < 0 || index >= shown.size()) return showPreview(std::nullopt, hidePreviews);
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
  pendingPreview_ = card.id;
  const bool isText = card.contentType != ClipboardContentType::Image &&
                      card.contentType != ClipboardContentType::File;
  // A long text takes a while to come: its window shows the loading sign at once.
  if (isText && card.plainText.size() >= QuickPasteImagePreviewView::kLargeTextLength)
    showLoadingPreview(card);
  const auto payload = isText ? QuickPastePanelAssembly::ItemPayload::LeftInStore
                              : QuickPastePanelAssembly::ItemPayload::Loaded;
  panel_.readItem(
      card.id,
      [this, request, id = card.id, hidePreviews](const std::optional<ClipboardItem>& item) {
        if (request != previewRequest_ || pendingPreview_ != id) return;
        pendingPreview_.reset();
        const std::optional<QUuid> edit = std::exchange(editWhenShown_, std::nullopt);
        const QList<QuickPasteItemSnapshot>& now = model_.quickPaste().displayedItems();
        const qint64 selected = model_.quickPaste().selectedIndex();
        if (!model_.quickPaste().panelShown() || model_.quickPaste().fullscreenBrowserVisible() ||
            selected < 0 || selected >= now.size() || now[selected].id != id) {
          if (preview_ && preview_->isLoading()) hidePreviews();
          return;
        }
        if (!item && edit == id && panel_.commands()) panel_.commands()->showFileNotFound();
        showPreview(item, hidePreviews);
        if (edit == id && preview_ && preview_->isVisible() && preview_->previewedItemID() == id)
          preview_->enterEditMode();
      },
      payload);
  return true;
}

void QuickPasteBrowserInstallation::editWhenShown(const QUuid& id) {
  if (pendingPreview_ == id) editWhenShown_ = id;
}

void QuickPasteBrowserInstallation::showLoadingPreview(const QuickPasteItemSnapshot& card) {
  // The data layer builds the window on first use.
  if (!model_.quickPasteData().imagePreviewController() || !preview_) return;
  const PreviewPlace place = previewPlace(card.id);
  preview_->showLoading(card.contentType, card.plainText, place.anchor, place.display,
                        place.panelFrame, place.parent);
  followPanel();
}

QuickPasteBrowserInstallation::PreviewPlace
QuickPasteBrowserInstallation::previewPlace(const QUuid& id) const {
  PreviewPlace place;
  QuickPastePanelWindowController* window = panel_.windowController();
  place.panelFrame = window ? std::optional(window->frame()) : std::nullopt;
  std::optional<QRectF> anchor;
  if (place.panelFrame && model_.screens())
    anchor = model_.quickPasteData().cardFrames().onScreen(id, *place.panelFrame,
                                                           model_.screens()->primaryQtGeometry());
  place.anchor = anchor ? *anchor : place.panelFrame.value_or(QRectF());
  place.display = window ? window->screen() : std::nullopt;
  place.parent = window && window->panel() ? window->panel()->windowHandle() : nullptr;
  return place;
}

bool QuickPasteBrowserInstallation::showPreview(const std::optional<ClipboardItem>& item,
                                                const std::function<void()>& hidePreviews) {
  QuickPasteDataFeature& data = model_.quickPasteData();
  // The data layer builds the window on first use.
  QuickPastePreviewWindow* preview = data.imagePreviewController() ? preview_ : nullptr;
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
    if (!message.isEmpty()) panel_.messages().showBanner(localized(message));
    return true;
  }
  const PreviewPlace place = previewPlace(item->id);
  if (!preview->show(*item, place.anchor, place.display, place.panelFrame, place.parent)) {
    hidePreviews();
    return true;
  }
  followPanel();
  return true;
}

void QuickPasteBrowserInstallation::followPanel() {
  // The preview moves with the panel it belongs to.
  QuickPastePanelWindowController* window = panel_.windowController();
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
