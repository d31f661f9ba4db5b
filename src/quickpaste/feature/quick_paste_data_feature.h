#pragma once

#include "lifecycle/feature.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"
#include "quickpaste/feature/quick_paste_window_factories.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class ApplicationIconLookup;
class MaterializedImageFiles;
class QuickPasteCustomCategories;
class QuickPastePanelSiblings;
class QuickPasteState;
class RecentAppCollections;
class StoreWriteGate;
struct DisplayInfo;
class QuickPasteDeletionUndo;
class QuickPasteItemDownloads;
class QuickPastePanelFlows;
class QuickPastePinning;
class QuickPasteSavePanel;
class QuickPasteSoundPlayer;
struct QuickPastePanelFlowContext;
class QuickPastePageFetcher;
class QuickPastePaging;
class QuickPasteSearchWorker;
class QuickPasteThumbnails;
class ThumbnailStore;
class QuickPasteCardFrames;
class QuickPasteOCRPresentation;
class QuickPasteScreenshotOCR;
class QuickPasteBrowserPageReader;

// The QuickPaste data layer as the running app keeps it: the card-list pages, the paging
// state (published on the app's QuickPaste state), the custom categories and the card
// thumbnails, built over the context's main store context when the store is attached. The
// seams below are where the panel, the full-screen browser, the search and the icon caches
// meet the data layer; until those exist they do nothing. The clipboard search answers on a
// worker thread of its own. GUI thread.
class QuickPasteDataFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the context does not offer, handed over by the app before the store is attached.
  // A hook left empty does nothing (or answers none).
  struct Services {
    // The card list's published state; required once the store is attached.
    QuickPasteState* state = nullptr;
    // Whether a fresh store gets the welcome items.
    bool installsWelcomeItems = false;
    // Held by an exclusive job on the store: the lists refresh after its writes.
    StoreWriteGate* writeGate = nullptr;
    // The PNG copies of image items.
    std::function<MaterializedImageFiles*()> imageFiles;
    // The screen under the pointer, else the primary one.
    std::function<std::optional<DisplayInfo>()> presentationScreen;
    std::function<void()> refreshLastExternalFrontmostApplication;
    std::function<double()> panelWindowHeight;
    // A short message on the panel.
    std::function<void(const QString&)> showToast;
    // The inline file results start again from their first entry.
    std::function<void()> resetInlineFileSelection;
    std::function<ApplicationIconLookup*()> iconLookup;
    std::function<RecentAppCollections*()> recentApps;
    // The stack follows the history after a write of items.
    std::function<void()> reconcileStack;
    std::function<void(const QList<QUuid>&)> setUsageOrder;
    // The features and windows around the panel, with the show-up sound among them; kept as
    // long as the flows are.
    std::function<std::shared_ptr<const QuickPastePanelSiblings>(QuickPasteSoundPlayer*)>
        makeSiblings;
    std::function<std::unique_ptr<QuickPasteScreenshotOCR>()> makeScreenshotOCR;
    // The save dialog of downloads when none was set.
    std::function<std::unique_ptr<QuickPasteSavePanel>()> makeSavePanel;
  };

  // `thumbnails`: none means no thumbnails.
  explicit QuickPasteDataFeature(ThumbnailStore* thumbnails, QObject* parent = nullptr);
  ~QuickPasteDataFeature() override;

  // Before the store is attached.
  void setServices(Services services);

  void storeAttached(AppContext& context) override;
  void configured(AppContext& context, const AppSettings& row) override;
  void historySaved(AppContext& context) override;
  void shuttingDown(AppContext& context) override;
  void warmedUp(AppContext& context) override;
  // Everything here is built over the store: it all goes, and is built again when the next
  // store is attached.
  void storeDetached(AppContext& context) override;

  // Empty until the store is attached.
  QuickPastePageFetcher* pages() const { return pages_.get(); }
  QuickPastePaging* paging() const { return paging_.get(); }
  QuickPasteCustomCategories* customCategories() const { return categories_.get(); }
  QuickPasteThumbnails* thumbnails() const { return cardThumbnails_.get(); }

  // --- Seams ---------------------------------------------------------------------------
  // The clipboard search's page for a trimmed, non-empty query, read off the GUI thread.
  void fetchFilteredQuickPasteSnapshotPage(const QString& query,
                                           const QuickPasteCategoryFilter& filter, qint64 offset,
                                           qint64 limit, QObject* receiver,
                                           std::function<void(const QuickPasteSnapshotPage&)> done);
  void preloadAppIcons(const QList<QuickPasteItemSnapshot>& items);
  void resetQuickPasteFullscreenBrowserPagination();
  void loadNextQuickPasteFullscreenBrowserPage();
  void scheduleVisibleQuickPasteCollectionsRefresh(bool resetSelection,
                                                   std::chrono::milliseconds delay);
  void prewarmMaterializedImagePathIfNeeded(const StoredClipboardItem& item);
  // The icons of the recent applications, in their order, each announced by a render tick.
  void preloadRecentAppIcons();
  // Reads the history into the clipboard search's index again, for writes its saves did not
  // tell it of item by item (a backup merge, a store switch); off the GUI thread.
  void reloadClipboardSearchIndex();
  // After the OCR flows wrote an item: the pending release cancelled, the stack reconciled,
  // the browser's pages and the visible lists read again.
  void refreshAfterItemWrite();

  // --- Panel flows ---------------------------------------------------------------------
  // The windows the panel shell makes (set before the store is attached).
  void setWindowFactories(QuickPasteWindowFactories factories);
  // The save dialog of downloads (tests pass a fake; the app a file dialog).
  void setSavePanel(std::unique_ptr<QuickPasteSavePanel> panel);
  QuickPastePanelFlowState& panelFlowState() { return flowState_; }
  // Empty until the store is attached.
  QuickPastePanelFlows* panelFlows() const { return flows_.get(); }
  QuickPasteDeletionUndo* deletionUndo() const { return undo_.get(); }
  QuickPasteItemDownloads* downloads() const { return downloads_.get(); }
  QuickPastePinning* pinning() const { return pinning_.get(); }
  // Creates the panel on first use; none without a panel factory.
  QuickPastePanelController* setupPanelIfNeeded();
  // The panel opens asking whether to quit; false where there is no panel to ask in.
  bool showQuickPasteQuitConfirmation();
  QuickPastePanelController* panelController() const { return panel_.get(); }
  QuickPasteFullscreenBrowserPanelController* fullscreenBrowserController();
  QuickPasteImagePreviewPanelController* imagePreviewController();
  // The thumbnails' files and memory cache; none without thumbnails.
  ThumbnailStore* thumbnailStore() const { return thumbnailStore_; }
  // Where each card last was on screen (the cards report it), for windows opened beside one.
  QuickPasteCardFrames& cardFrames() { return *cardFrames_; }
  // The OCR result panel over a card; none until the store is attached.
  QuickPasteOCRPresentation* ocrPresentation() const { return ocr_.get(); }
  // Hides and drops the panel; the next showing builds it again through the factory.
  void releasePanel();
  // The full-screen browser when it was built; never builds it.
  QuickPasteFullscreenBrowserPanelController* builtFullscreenBrowserController() const {
    return fullscreenBrowser_.get();
  }
  // The image preview when it was built; never builds it.
  QuickPasteImagePreviewPanelController* builtImagePreviewController() const {
    return imagePreview_.get();
  }
  // The screenshot and copied-text OCR flows; none until the store is attached.
  QuickPasteScreenshotOCR* screenshotOCR() const { return screenshotOCR_.get(); }
  // Reads pages and whole items off the GUI thread; none until the store is attached.
  QuickPasteBrowserPageReader* pageReader() const { return browserPages_.get(); }

private:
  void makeSearch(AppContext& context);
  void makeCardThumbnails(AppContext& context);
  void makePaging();
  void makeCustomCategories(AppContext& context);
  void buildPanelFlows(AppContext& context);
  void makeFlowContext(AppContext& context);
  void readSnapshotsInBackground();
  void makeDeletionUndo(AppContext& context);
  void makeDownloadsAndPinning(AppContext& context);
  void makeOCRPresentation(AppContext& context);
  void installWelcomeItemsIfNeeded(AppContext& context);
  QString localized(const QString& key) const;

  Services services_;

  ThumbnailStore* thumbnailStore_;
  std::unique_ptr<QuickPastePageFetcher> pages_;
  std::unique_ptr<QuickPastePaging> paging_;
  std::unique_ptr<QuickPasteCustomCategories> categories_;
  std::unique_ptr<QuickPasteThumbnails> cardThumbnails_;
  std::unique_ptr<QuickPasteSearchWorker> search_;
  // Set when the panel flows are built.
  AppContext* context_ = nullptr;
  QuickPasteWindowFactories windowFactories_;
  QuickPastePanelFlowState flowState_;
  std::unique_ptr<QuickPasteSoundPlayer> sound_;
  std::shared_ptr<const QuickPastePanelSiblings> siblings_;
  std::unique_ptr<QuickPastePanelFlowContext> flowContext_;
  std::unique_ptr<QuickPastePanelFlows> flows_;
  std::unique_ptr<QuickPasteDeletionUndo> undo_;
  std::unique_ptr<QuickPasteSavePanel> savePanel_;
  std::unique_ptr<QuickPasteItemDownloads> downloads_;
  std::unique_ptr<QuickPastePinning> pinning_;
  std::unique_ptr<QuickPastePanelController> panel_;
  std::unique_ptr<QuickPasteFullscreenBrowserPanelController> fullscreenBrowser_;
  std::unique_ptr<QuickPasteImagePreviewPanelController> imagePreview_;
  // Decided when the store is attached, before this launch writes a settings row.
  bool shouldInstallWelcomeItems_ = false;
  std::unique_ptr<QuickPasteCardFrames> cardFrames_;
  std::unique_ptr<QuickPasteOCRPresentation> ocr_;
  std::unique_ptr<QuickPasteScreenshotOCR> screenshotOCR_;
  // The panel's and the full-screen browser's pages after the first, read off the GUI thread.
  std::unique_ptr<QuickPasteBrowserPageReader> browserPages_;
};

} // namespace olvu
