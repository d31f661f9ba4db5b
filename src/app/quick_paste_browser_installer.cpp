/*
 * Builds the full-screen browser and the item preview on demand and connects them to the model,
 * the panel and its commands. addFactories registers two makers; each returns a window to its
 * caller while this object keeps only a plain pointer. The browser is fed by observers that push
 * the flow state's snapshots into its view, and the preview gets host callbacks for its actions,
 * its looks and the recognised-text window. Those callbacks look up flows and commands when they
 * run, because either can be absent. The model, the panel and this object must outlive the
 * windows.
 */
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
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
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
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWindow>

namespace olvu {
namespace {

QString localized(const QString& key) {
  return AppLocalization::currentString(key);
}

// Worked out from the palette in force at each call, so the preview and the recognised-text window
// follow a scheme or colour change and agree with each other.
bool usesDarkPanelTheme(const AppModel& model) {
  return QuickPastePanelChromeAppearance::manual(model.appearance().effectivePalette())
      .usesDarkPanelTheme;
}

// The preview toggle over the model's panel state and the panel's reads and messages.
QuickPastePreviewToggleInputs previewToggleInputs(AppModel& model, QuickPastePanelAssembly& panel) {
  QuickPasteDataFeature& data = model.quickPasteData();
  // The callbacks hold references to the model, its data feature and the panel, so all three must
  // outlive the toggle. The panel's window and commands are fetched per call and may be null.
  return {.state = model.quickPaste(),
          .buildPreview = [&data] { return data.imagePreviewController() != nullptr; },
          .panelWindow = [&panel] { return panel.windowController(); },
          .cardOnScreen = [&model, &data](const QUuid& id,
                                          const QRectF& panelFrame) -> std::optional<QRectF> {
            // Without screens a card has no position on the desktop, so the toggle gets nullopt
            // instead of a made-up frame.
            if (!model.screens()) return std::nullopt;
            return data.cardFrames().onScreen(id, panelFrame, model.screens()->primaryQtGeometry());
          },
          .readItem =
              [&panel](const QUuid& id, QuickPastePreviewToggleInputs::ItemDone done,
                       QuickPastePreviewToggleInputs::ItemPayload payload) {
                panel.readItem(id, std::move(done), payload);
              },
          .showFileNotFound =
              [&panel] {
                if (QuickPasteItemCommands* commands = panel.commands())
                  commands->showFileNotFound();
              },
          .showBanner = [&panel](const QString& message) { panel.messages().showBanner(message); }};
}

} // namespace

QuickPasteBrowserInstallation::QuickPasteBrowserInstallation(AppModel& model,
                                                             QuickPastePanelAssembly& panel,
                                                             PanelWindowSystem& windows)
    : model_(model), panel_(panel), windows_(windows),
      editing_(std::make_unique<QuickPasteCardItemEditing>(model, &panel.messages())),
      previews_(previewToggleInputs(model, panel)) {}

QuickPasteBrowserInstallation::~QuickPasteBrowserInstallation() = default;

void QuickPasteBrowserInstallation::addFactories(QuickPasteWindowFactories& factories) {
  // The factories capture this object and run later, so it must still exist when the data layer
  // asks for a window.
  factories.fullscreenBrowser = [this] { return makeFullscreenBrowser(model_); };
  factories.imagePreview = [this] { return makeImagePreview(model_); };
}

std::unique_ptr<QuickPasteFullscreenBrowserPanelController>
QuickPasteBrowserInstallation::makeFullscreenBrowser(AppModel& model) {
  // The screens are dereferenced further down, so without them no browser is built and the caller
  // gets null.
  if (!model.screens()) return nullptr;
  QuickPasteDataFeature& data = model.quickPasteData();
  QuickPasteFullscreenBrowserGridHost grid;
  // Each card scrolled into view is reported by id, and the flow decides whether the next batch
  // has to be loaded.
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
  // The browser passes a card without a panel position, so -1 stands in for the index. The landed
  // callback is handed on to the command, which reports the outcome.
  host.paste = [this](const QuickPasteItemSnapshot& card, std::function<void(bool)> landed) {
    QuickPasteItemCommands* commands = panel_.commands();
    if (commands)
      (void)commands->pasteByDisplayedIndex(-1, card, PasteFormat::PlainText, false,
                                            std::move(landed));
  };
  // Hiding is routed through the browser flow, not done on the window here, so the flow takes part
  // in each close the window asks for.
  host.hideBrowser = [&data](bool animated) {
    if (QuickPastePanelFlows* flows = data.panelFlows())
      flows->fullscreenBrowser().hideQuickPasteFullscreenBrowser(animated);
  };
  host.palette = [&model] { return model.appearance().effectivePalette(); };
  auto window = std::make_unique<QuickPasteFullscreenBrowserWindow>(
      std::move(view), *model.screens(), model.clock(), windows_, std::move(host));
  // A plain pointer is taken before ownership leaves with the return value. The observers below
  // use it both as their context and as their target.
  QuickPasteFullscreenBrowserWindow* browser = window.get();
  browser_ = browser;
  QuickPastePanelFlowState& flow = data.panelFlowState();
  // A load in progress counts as more to come: with hasMore false and isLoading true the view is
  // still told true, so it does not treat the list as finished while a batch is on its way.
  const auto push = [browser, &flow] {
    browser->view()->setSnapshots(flow.quickPasteAllSnapshots(),
                                  flow.quickPasteFullscreenHasMore() ||
                                      flow.quickPasteFullscreenIsLoading());
  };
  flow.quickPasteAllSnapshots.observe(browser, push);
  flow.quickPasteFullscreenHasMore.observe(browser, push);
  flow.quickPasteFullscreenIsLoading.observe(browser, push);
  // A lock change alters no snapshots, so a repaint is enough and the list is not pushed again.
  model.quickPasteLockArmed.observe(browser, [browser] { browser->view()->update(); });
  // The first push hands over what the flow state already holds, so the view does not start empty
  // until one of the three values changes.
  push();
  return window;
}

std::unique_ptr<QuickPasteImagePreviewPanelController>
QuickPasteBrowserInstallation::makeImagePreview(AppModel& model) {
  // As with the browser, the window is built from the dereferenced screens, so without them there
  // is no preview.
  if (!model.screens()) return nullptr;
  QuickPastePreviewServices services = QuickPastePreviewSetup::services(model);
  auto window = std::make_unique<QuickPastePreviewWindow>(
      *model.screens(), windows_, std::move(services), previewHost(model), ocrHost(model));
  // The toggle must know the window before it can show or edit anything in it. It gets a plain
  // pointer, while ownership goes to the caller.
  previews_.setPreviewWindow(window.get());
  return window;
}

// What the item preview does on its buttons and keys, and reads of the model.
QuickPastePreviewWindowHost QuickPasteBrowserInstallation::previewHost(AppModel& model) {
  QuickPasteDataFeature& data = model.quickPasteData();
  QuickPastePreviewWindowHost host;
  // The shared actions are assigned first and two of them are replaced below. Assigning them later
  // would wipe out the preview's own paste and browser handlers.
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
    // fromLocalFile treats the text as a path and not as a URL, so a "#" or "%" in a folder name
    // stays part of the name. The result tells the preview whether the open request succeeded.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  host.showError = [this](const QString& text) { panel_.messages().showBanner(text); };
  host.pin = [this](const ClipboardItem& item, const QRectF& frame) {
    panel_.pinOnScreen(item, frame, nullptr);
  };
  // Both previews are hidden before the deletion is requested, so neither goes on showing the item
  // while its card animates away. The request goes to the panel state instead of deleting from the
  // store here.
  host.deleteItem = [&model, this](const ClipboardItem& item) {
    if (QuickPastePreviewWindow* preview = previews_.previewWindow()) preview->hide();
    model.previews().systemQuickLook().hidePreview();
    model.quickPaste().requestAnimatedDeletion(item.id);
  };
  host.deleteShortcut = [&model] {
    return settingValueOr(model.quickPasteDeleteShortcut(), QString());
  };
  // Either preview may be the one on screen, so both are told to hide.
  host.dismiss = [this, &model] {
    if (QuickPastePreviewWindow* preview = previews_.previewWindow()) preview->hide();
    model.previews().systemQuickLook().hidePreview();
  };
  // Read at each call, so the preview works with the panel's current width and not the one it had
  // when the window was built.
  host.panelWidth = [&data] { return double(data.panelFlowState().quickPastePanelWidth()); };
  // A size of 16 is used when the setting yields no value.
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
  // Closing the recognised-text window gives the keyboard back to the panel. Without panel flows
  // there is nothing to return it to.
  ocr.closed = [&model] {
    if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
      flows->returnKeyboardToPanel();
  };
  // The look is rebuilt on each call from one copy of the palette, so its tint, accent and opacity
  // belong to the same scheme.
  ocr.appearance = [&model] {
    const QuickPasteAppearancePalette palette = model.appearance().effectivePalette();
    OCRResultPanelAppearance look;
    look.dark = usesDarkPanelTheme(model);
    // The second argument is the fallback for text that gives no colour: white for the tint, and a
    // blue of 1, 128, 255 for the accent.
    look.panelTintColor = hexColor(palette.panelTintHex, Qt::white);
    look.accentColor = hexColor(palette.cardSelectedTopBarHex, QColor(0x01, 0x80, 0xFF));
    // The conversion cuts off any fraction: 87.9 would become 87.
    look.panelOpacity = int(palette.panelOpacity);
    return look;
  };
  return ocr;
}

} // namespace olvu
