/*
 * Lays two overlays over the quick paste panel: the list of inline application or file results
 * above the chrome, and the strip of recent applications at the top. A single refresh() derives
 * both from published state: it works out what shows, steps the strip's phases, reserves room in
 * the panel and its window, then places the widgets. Observers of the search, the inline results,
 * the lock and the drawer call it again on a change. Clicks travel the other way, writing
 * selections and flags into that shared state, whose observers then redraw the overlays.
 */
#include "quickpaste/assembly/quick_paste_search_overlays.h"

#include "foundation/published.h"
#include "quickpaste/data/quick_paste_inline_file_search.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/panel/recent_applications_strip_phases.h"
#include "quickpaste/searchbar/inline_search_results_view.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/recent_applications_strip_metrics.h"
#include "quickpaste/searchbar/recent_applications_strip_view.h"
#include "search/application_icon_cache.h"
#include "search/recent_app_collections.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace olvu {

namespace {

// Room between the overlay and the chrome.
constexpr double kOverlayGap = 12;

// A missing picture stays a null icon, which is how loadNextMissingIcon tells the entries that
// still need loading.
QIcon iconOf(const QImage& image) {
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Both widgets are children of the panel view, so Qt may destroy them before this object goes.
// They are held by QPointer for that reason, and refresh() does nothing once the view or either
// widget is gone.
class Installation final : public QuickPasteSearchOverlaysInstallation {
public:
  Installation(QuickPastePanelView& view, std::function<QuickPastePanelWindowController*()> window,
               QuickPasteSearchOverlaysInputs inputs, QuickPasteSearchController& search,
               std::function<const QuickPasteInlineFileSearch*()> fileSearch, QWidget* searchField)
      : view_(&view), window_(std::move(window)), in_(std::move(inputs)), search_(search),
        fileSearch_(std::move(fileSearch)) {
    results_ = new InlineSearchResultsView(&view);
    results_->keepKeyboardWith(searchField);
    results_->enableRowButtonHints(in_.clock);
    results_->enableMotion(in_.clock);
    results_->hide();
    strip_ = new RecentApplicationsStripView(&view);
    strip_->hide();
    // The strip's room comes first and its drawing a frame later; on the way out the drawing
    // goes first and the room after the animation.
    stripPhases_ = std::make_unique<RecentApplicationsStripPhases>(in_.clock, [this] {
      // The phases can report a change while update() is still running inside a refresh. That
      // refresh reads them straight afterwards, so a nested one is skipped; a change reported
      // later, such as the drawing's turn a frame on, needs its own refresh.
      if (!inPhaseUpdate_) refresh();
    });
    connectResults(in_.inlineResults);
    connectStrip();
    observeInputs(search);
    // Comes last because refresh() uses the phases and both widgets, and it gives the overlays
    // their first state without waiting for a change.
    refresh();
  }

  ~Installation() override {
    // The probe captures this object, so it is taken back before anything is torn down, which
    // means the search controller must still be alive here. Deleting the widgets also ends the
    // signal connections that have them as context; if the view has already deleted them the
    // pointers are null and delete does nothing.
    search_.setOverlayBodyHeightProbe({});
    delete results_.data();
    delete strip_.data();
  }

  void refresh() override {
    if (!view_ || !results_ || !strip_) return;
    QuickPastePanelFlowState& flow = in_.flow;
    // An armed lock or a raised drawer flag takes both overlays away. The strip's own flag is left
    // as it is, so the strip can return when the block ends.
    const bool blocked = in_.lockArmed() || in_.state.recentAppsDrawerVisible();
    const InlineSearchOverlayFacts facts = overlayFacts();
    const bool showsResults =
        InlineSearchOverlay::shows(facts, blocked, flow.quickPasteInlineSearchOverlayDismissed());
    // Published for the rest of the panel. This flag is not among the signals observeInputs
    // watches, so setting it does not call refresh() again from here.
    flow.isQuickPasteInlineSearchOverlayVisible.set(showsResults);
    const bool showsStrip =
        updateStripPhases(!blocked && flow.isQuickPasteRecentApplicationsStripVisible());
    // Runs after the phases are updated, since it reads whether the strip's room is reserved, and
    // before the placing, which needs the chrome's position with the new room counted in.
    const QuickPastePanelViewState state = reserveRoom(showsResults);
    placeResults(showsResults, facts, state);
    placeStrip(showsStrip, state);
  }

private:
  // The list's road into the inline results: choosing, opening and revealing a row, the
  // scope settings and another file-search pick.
  void connectResults(QuickPasteInlineResults& inline_) {
    QObject::connect(results_, &InlineSearchResultsView::rowSelected, results_,
                     [this](const QString& id) { select(id); });
    QObject::connect(results_, &InlineSearchResultsView::rowActivated, results_,
                     [this, &inline_](const QString& id) {
                       // The launch calls take no id and work on the stored selection, so the
                       // activated row is selected first.
                       select(id);
                       if (mode() == QuickPasteSearchMode::Application)
                         inline_.launchApplicationSelection();
                       else
                         inline_.launchFileSelection();
                     });
    QObject::connect(results_, &InlineSearchResultsView::openSearchScopeSettings, results_, [this] {
      if (in_.openSearchScopeSettings) in_.openSearchScopeSettings();
    });
    QObject::connect(
        results_, &InlineSearchResultsView::rowActionRequested, results_,
        [this, &inline_](const QString& id, InlineSearchResultsView::RowAction action) {
          inline_.selectedFileResultID.set(id);
          if (action == InlineSearchResultsView::RowAction::Open) {
            inline_.launchFileSelection();
          } else {
            // An id with no stored URL gives an empty QUrl, which is what the hook then receives.
            if (in_.revealFile) in_.revealFile(inline_.fileResultURLsByID().value(id));
          }
        });
    // Another file-search pick searches the same query again from a clean list, keeping the
    // body's height meanwhile.
    QObject::connect(results_, &InlineSearchResultsView::fileSearchPickChosen, results_,
                     [this, &inline_](InlineFileSearchPick pick) {
                       if (mode() == QuickPasteSearchMode::File) {
                         inline_.selectedFileResultID.set(std::nullopt);
                         inline_.fileResultIDs.set({});
                         inline_.fileResultURLsByID.set({});
                       }
                       search_.chooseFileSearchPick(pick);
                     });
  }

  // The recent applications strip: launching, its question and forgetting an application.
  void connectStrip() {
    QObject::connect(strip_, &RecentApplicationsStripView::launchRequested, strip_,
                     [this](const QString& bundleId) {
                       closeStripAndDrawer();
                       if (in_.launchRecentApp) in_.launchRecentApp(bundleId);
                     });
    QObject::connect(strip_, &RecentApplicationsStripView::questionOpening, strip_,
                     [this](QWidget* question) {
                       if (in_.holdPanelWhileOpen) in_.holdPanelWhileOpen(question);
                     });
    QObject::connect(strip_, &RecentApplicationsStripView::stopTrackingRequested, strip_,
                     [this](const QString& bundleId) {
                       // The strip is closed before the record moves, so a refresh set off by
                       // recentAppsChanged finds the flag down and does not lay out its entries
                       // again.
                       closeStripAndDrawer();
                       if (RecentAppCollections* recent =
                               in_.recentApps ? in_.recentApps() : nullptr)
                         recent->moveRecentApps({bundleId}, true);
                     });
  }

  // What the overlays show follows the search, the inline results, the lock and the drawer.
  void observeInputs(QuickPasteSearchController& search) {
    QuickPasteInlineResults& inline_ = in_.inlineResults;
    const auto again = [this] { refresh(); };
    QuickPastePanelFlowState& flow = in_.flow;
    // The values have different types, so they are gathered through their common base. The URLs by
    // file id are not in the list: changing them alone sets off no refresh here, and the rows look
    // them up when something else, such as the ids, changes.
    for (PublishedSignal* s : std::initializer_list<PublishedSignal*>{
             &flow.quickPasteSearchMode, &flow.searchText, &flow.quickPastePanelWidth,
             &flow.quickPasteInlineSearchOverlayDismissed,
             &flow.isQuickPasteRecentApplicationsStripVisible, &inline_.applicationQuery,
             &inline_.applicationResultBundleIDs, &inline_.selectedApplicationBundleID,
             &inline_.fileResultIDs, &inline_.selectedFileResultID, &in_.lockArmed,
             &in_.state.recentAppsDrawerVisible})
      s->observe(results_, again);
    QObject::connect(&search, &QuickPasteSearchController::stateChanged, results_, again);
    // The search keeps the loading body's height from what is shown now.
    search.setOverlayBodyHeightProbe([this]() -> std::optional<double> {
      // A list that is not on screen has no height worth keeping. QWidget::isVisible is also false
      // while a parent is hidden, so a hidden panel gives none too.
      if (!results_ || !results_->isVisible()) return std::nullopt;
      return InlineSearchOverlay::bodyHeight(overlayFacts());
    });
    // Asked for once, here: the collections must exist by the time of the installation for their
    // changes to redraw the strip.
    if (RecentAppCollections* recent = in_.recentApps ? in_.recentApps() : nullptr)
      QObject::connect(recent, &RecentAppCollections::recentAppsChanged, strip_, again);
    // Whether a record still resolves to an application depends on the scan's list.
    in_.installedApplications.observe(strip_, again);
  }

  // The strip's phases for whether it is presented; true while its drawing shows.
  bool updateStripPhases(bool presentsStrip) {
    // The phases are told of a change alone, so the many refreshes in between do not step them
    // again. When the strip comes up, the first refresh calls update(true) and may only reserve
    // the room; the phases' later callback refreshes again, skips this block and finds the drawing
    // visible.
    if (presentsStrip != stripPresented_) {
      stripPresented_ = presentsStrip;
      inPhaseUpdate_ = true;
      stripPhases_->update(presentsStrip);
      inPhaseUpdate_ = false;
    }
    // The flag is tested as well, so the drawing goes in the same refresh that lowers it, while
    // the reserved room follows the phases.
    return presentsStrip && stripPhases_->isContentVisible();
  }

  // The room above the chrome for the results and the strip; the window grows or shrinks
  // with it, its position kept.
  QuickPastePanelViewState reserveRoom(bool showsResults) {
    QuickPastePanelViewState state = view_->state();
    // Kept to compare with: the view and the window are touched when a reservation changes, not on
    // each keystroke or selection that refreshes the rows.
    const QuickPastePanelViewState before = state;
    state.inlineResultsReservedHeight =
        showsResults ? std::optional(InlineSearchOverlay::reservedHeight()) : std::nullopt;
    state.recentApplicationsStripSpaceReserved = stripPhases_->isSpaceReserved();
    if (before.inlineResultsReservedHeight != state.inlineResultsReservedHeight ||
        before.recentApplicationsStripSpaceReserved != state.recentApplicationsStripSpaceReserved) {
      view_->setState(state);
      if (QuickPastePanelWindowController* window = window_ ? window_() : nullptr)
        window->updateContentSizePreservingFixedPosition(
            QSizeF(state.panelWidth, state.windowHeight()));
    }
    return state;
  }

  void placeResults(bool showsResults, const InlineSearchOverlayFacts& facts,
                    const QuickPastePanelViewState& state) {
    const QRectF chrome = state.chromeRect();
    if (showsResults) {
      results_->setFileSearchPick(search_.fileSearchPick());
      results_->setContent(facts, rows(facts));
      const double height =
          InlineSearchOverlay::overlayHeight(InlineSearchOverlay::bodyHeight(facts));
      // Inset on both sides and rounded down to a whole pixel: with an inset of 16, a panel 900.6
      // wide would give 868.
      const double width =
          std::floor(state.panelWidth - 2 * QuickPastePanelLayout::kHorizontalInset);
      // The list grows upwards from a fixed bottom edge. With the chrome's top at 400 and a height
      // of 250, it starts at 400 - 12 - 250 = 138 and ends at 388, the gap above the chrome.
      results_->setGeometry(QRectF(QuickPastePanelLayout::kHorizontalInset,
                                   chrome.top() - kOverlayGap - height, width, height)
                                .toRect());
      results_->show();
      results_->raise();
    } else {
      results_->hide();
    }
  }

  void placeStrip(bool showsStrip, const QuickPastePanelViewState& state) {
    if (showsStrip) {
      const int capacity = RecentApplicationsStripMetrics::capacity(state.panelWidth);
      QList<RecentApplicationEntry> entries;
      ApplicationIconCache& icons = in_.icons;
      for (const RecentAppRecord& record : in_.visibleRecentApplications(capacity))
        entries << RecentApplicationEntry{record.bundleId, record.appName,
                                          iconOf(icons.icon(record.bundleId))};
      strip_->setEntries(entries, state.panelWidth);
      // Measured from the entries actually found, which can be fewer than the capacity, so a short
      // strip still sits centred: 300 wide in a panel of 900 starts at 300.
      const double width =
          RecentApplicationsStripMetrics::width(int(entries.size()), state.panelWidth);
      strip_->setGeometry(
          QRectF((state.panelWidth - width) / 2, 0, width, RecentApplicationsStripMetrics::kHeight)
              .toRect());
      strip_->show();
      strip_->raise();
      // The strip is drawn first with the icons at hand; a missing one arrives through a later
      // refresh.
      loadNextMissingIcon(entries);
    } else {
      strip_->hide();
    }
  }

  QuickPasteSearchMode mode() const { return in_.flow.quickPasteSearchMode(); }

  // One snapshot serves the decision to show, the rows and the height, so they agree within a
  // refresh; the height probe takes a fresh one. Without a file search, its fields keep their
  // defaults.
  InlineSearchOverlayFacts overlayFacts() const {
    QuickPasteInlineResults& inline_ = in_.inlineResults;
    InlineSearchOverlayFacts f;
    f.mode = mode();
    f.trimmedQuery = search_.trimmedQuery();
    f.committedQuery = search_.committedQuery();
    f.debouncePending = search_.isDebouncePending();
    f.fileResultIds = inline_.fileResultIDs();
    f.fileSearchLoading = search_.isFileSearchLoading();
    if (const QuickPasteInlineFileSearch* files = fileSearch_ ? fileSearch_() : nullptr) {
      f.hasFileSearchScopes = files->hadScopes();
      f.fileSearchStatusMessage = files->statusMessage();
      f.fileSearchLocationText = files->currentSearchLocationText();
    }
    f.fileLoadingRowCount = search_.fileLoadingRowCount();
    f.preservedFileLoadingBodyHeight = search_.preservedFileLoadingBodyHeight();
    f.storedFileSelection = inline_.selectedFileResultID();
    f.applicationResultsQuery = inline_.applicationQuery();
    f.applicationResultIds = inline_.applicationResultBundleIDs();
    f.preservedApplicationLoadingBodyHeight = search_.preservedApplicationLoadingBodyHeight();
    f.storedApplicationSelection = inline_.selectedApplicationBundleID();
    return f;
  }

  QList<InlineSearchResultRow> rows(const InlineSearchOverlayFacts& facts) const {
    QuickPasteInlineResults& inline_ = in_.inlineResults;
    QList<InlineSearchResultRow> out;
    if (facts.mode == QuickPasteSearchMode::Application) {
      ApplicationIconCache& icons = in_.icons;
      for (const InstalledApplicationRecord& app : inline_.applicationResults())
        out << InlineSearchResultRow::application(app.bundleId, app.appName,
                                                  iconOf(icons.icon(app.bundleId)));
      return out;
    }
    const QHash<QString, QUrl>& urls = inline_.fileResultURLsByID();
    // The id list sets the order of the rows, as a QHash has none. An id without a URL still gets
    // a row, with an empty path.
    for (const QString& id : facts.fileResultIds) {
      const QUrl url = urls.value(id);
      // The search told whether a hit is a folder: nothing is read per row.
      const QuickPasteInlineFileSearch* files = fileSearch_ ? fileSearch_() : nullptr;
      const QString path = url.toLocalFile();
      // Without a file search to ask, a trailing slash decides: "/tmp/docs/" counts as a folder
      // and "/tmp/docs" does not.
      out << InlineSearchResultRow::file(
          id, path, files ? files->isDirectory(id) : path.endsWith(QLatin1Char('/')));
    }
    return out;
  }

  // Stores the choice without touching the list: both selections are observed, so the refresh that
  // follows a change shows it.
  void select(const QString& id) {
    QuickPasteInlineResults& inline_ = in_.inlineResults;
    if (mode() == QuickPasteSearchMode::Application)
      inline_.selectedApplicationBundleID.set(id);
    else
      inline_.selectedFileResultID.set(id);
  }

  void closeStripAndDrawer() {
    // Lowering the flag is enough to close the drawer: QuickPasteRecentAppsDrawer watches it and
    // does the rest of the closing.
    in_.state.recentAppsDrawerVisible.set(false);
    in_.flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  }

  // One icon read at a time; each answer shows and asks for the next.
  void loadNextMissingIcon(const QList<RecentApplicationEntry>& entries) {
    if (iconLoading_) return;
    for (const RecentApplicationEntry& entry : entries) {
      if (!entry.icon.isNull() || triedIcons_.contains(entry.bundleId)) continue;
      // Marked before the request, so each application is asked for once and one without an icon
      // cannot keep the chain of refreshes going. If B and C lack icons, this call asks for B, the
      // refresh after its answer asks for C, and the one after that finds nothing left.
      triedIcons_.insert(entry.bundleId);
      iconLoading_ = true;
      // The image handed over is ignored; the refresh reads the icon from the cache again.
      in_.icons.loadIconFromDisk(entry.bundleId, strip_, [this](const QImage&) {
        iconLoading_ = false;
        refresh();
      });
      return;
    }
  }

  QPointer<QuickPastePanelView> view_;
  std::function<QuickPastePanelWindowController*()> window_;
  QuickPasteSearchOverlaysInputs in_;
  QuickPasteSearchController& search_;
  std::function<const QuickPasteInlineFileSearch*()> fileSearch_;
  QPointer<InlineSearchResultsView> results_;
  QPointer<RecentApplicationsStripView> strip_;
  std::unique_ptr<RecentApplicationsStripPhases> stripPhases_;
  // The last value handed to the phases, against which updateStripPhases detects a change.
  bool stripPresented_ = false;
  bool inPhaseUpdate_ = false;
  // Not cleared while the installation lives, so a failed icon read is not repeated.
  QSet<QString> triedIcons_;
  bool iconLoading_ = false;
};

} // namespace

// The caller has to keep the returned object for as long as the overlays are wanted, since
// destroying it deletes both widgets.
std::unique_ptr<QuickPasteSearchOverlaysInstallation> installQuickPasteSearchOverlays(
    QuickPastePanelView& view, std::function<QuickPastePanelWindowController*()> window,
    QuickPasteSearchOverlaysInputs inputs, QuickPasteSearchController& search,
    std::function<const QuickPasteInlineFileSearch*()> fileSearch, QWidget* searchField) {
  return std::make_unique<Installation>(view, std::move(window), std::move(inputs), search,
                                        std::move(fileSearch), searchField);
}

} // namespace olvu
