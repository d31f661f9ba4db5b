/*
 * Puts two overlays on the quick paste panel: the results of an inline application or file search
 * above the chrome, and a strip of recent applications along the top. Changes in the panel's flow
 * state, the inline results, the lock and the search controller lead to refresh(), which works out
 * afresh what is shown, reserves the room in the view's state, resizes the window and then places
 * the overlays. Clicks on rows write the selection or start something; a changed selection comes
 * back through the observed values. The model and the search controller must outlive the
 * installation, while the panel view may go first.
 */
#include "app/quick_paste_search_overlays_installer.h"

#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/quick_paste_data_feature.h"
#include "foundation/notification_center.h"
#include "platform/linux/freedesktop_file_manager.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/searchbar/inline_search_results_view.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/recent_applications_strip_metrics.h"
#include "quickpaste/searchbar/recent_applications_strip_view.h"
#include "search/application_icon_cache.h"
#include "search/file_search_opening.h"
#include "search/recent_app_collections.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace olvu {

namespace {

// Room between the overlay and the chrome.
constexpr double kOverlayGap = 12;

// A null image stays a null icon, which loadNextMissingIcon takes as the sign that the icon has
// still to be read.
QIcon iconOf(const QImage& image) {
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The lambdas hold this object by raw pointer. The Qt connections have one of the two overlay
// widgets as their context, so deleting the widgets in the destructor also cuts the connections.
class Installation final : public QuickPasteSearchOverlaysInstallation {
public:
  // The window controller is passed as a function and asked for at each use, because it may be
  // null; the view's state is then updated without a window resize.
  Installation(QuickPastePanelView& view, std::function<QuickPastePanelWindowController*()> window,
               AppModel& model, QuickPasteSearchController& search)
      : view_(&view), window_(std::move(window)), model_(model), search_(search) {
    results_ = new InlineSearchResultsView(&view);
    results_->hide();
    strip_ = new RecentApplicationsStripView(&view);
    strip_->hide();
    // The lambdas below capture the model's object through this reference, not a local copy, so
    // they stay valid after the constructor returns.
    QuickPasteInlineResults& inline_ = model.applications().inlineResults();
    QObject::connect(results_, &InlineSearchResultsView::rowSelected, results_,
                     [this](const QString& id) { select(id); });
    QObject::connect(results_, &InlineSearchResultsView::rowActivated, results_,
                     [this, &inline_](const QString& id) {
                       // Launching takes no id and works on the stored selection, so the activated
                       // row must be selected first or the previously selected one would be
                       // opened.
                       select(id);
                       if (mode() == QuickPasteSearchMode::Application)
                         inline_.launchApplicationSelection();
                       else
                         inline_.launchFileSelection();
                     });
    QObject::connect(results_, &InlineSearchResultsView::openSearchScopeSettings, results_,
                     [this] { model_.openSettingsWindow(QStringLiteral("authorization")); });
    QObject::connect(
        results_, &InlineSearchResultsView::rowActionRequested, results_,
        [this, &inline_](const QString& id, InlineSearchResultsView::RowAction action) {
          inline_.selectedFileResultID.set(id);
          if (action == InlineSearchResultsView::RowAction::Open) {
            inline_.launchFileSelection();
          } else {
            revealFileSearchURL(inline_.fileResultURLsByID().value(id), files_);
          }
        });
    // Another file-search pick searches the same query again from a clean list, keeping the
    // body's height meanwhile.
    QObject::connect(results_, &InlineSearchResultsView::fileSearchPickChosen, results_,
                     [this, &inline_] {
                       if (mode() != QuickPasteSearchMode::File) return;
                       // The height is taken before the list is emptied: the probe measures what
                       // is shown now, and the lines below change just that.
                       search_.preserveFileLoadingBodyHeight();
                       inline_.selectedFileResultID.set(std::nullopt);
                       inline_.fileResultIDs.set({});
                       inline_.fileResultURLsByID.set({});
                       search_.performInlineFileSearch();
                     });
    QObject::connect(strip_, &RecentApplicationsStripView::launchRequested, strip_,
                     [this](const QString& bundleId) { launch(bundleId); });
    QObject::connect(strip_, &RecentApplicationsStripView::stopTrackingRequested, strip_,
                     [this](const QString& bundleId) {
                       if (RecentAppCollections* recent = model_.applications().recentApps())
                         recent->moveRecentApps({bundleId}, true);
                     });

    const auto again = [this] { refresh(); };
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    // These are values refresh() depends on; a new condition there needs its signal added here, or
    // the overlays go stale. isQuickPasteInlineSearchOverlayVisible is left out because refresh()
    // writes it itself and observing it would lead back into refresh().
    for (PublishedSignal* s : std::initializer_list<PublishedSignal*>{
             &flow.quickPasteSearchMode, &flow.searchText, &flow.quickPastePanelWidth,
             &flow.quickPasteInlineSearchOverlayDismissed,
             &flow.isQuickPasteRecentApplicationsStripVisible, &inline_.applicationQuery,
             &inline_.applicationResultBundleIDs, &inline_.selectedApplicationBundleID,
             &inline_.fileResultIDs, &inline_.selectedFileResultID, &model.quickPasteLockArmed,
             &model.quickPaste().recentAppsDrawerVisible})
      s->observe(results_, again);
    QObject::connect(&search, &QuickPasteSearchController::stateChanged, results_, again);
    // The search keeps the loading body's height from what is shown now.
    search.setOverlayBodyHeightProbe([this]() -> std::optional<double> {
      // Hidden results have no height worth keeping, so the controller is told there is none.
      if (!results_ || !results_->isVisible()) return std::nullopt;
      return InlineSearchOverlay::bodyHeight(overlayFacts());
    });
    if (RecentAppCollections* recent = model.applications().recentApps())
      QObject::connect(recent, &RecentAppCollections::recentAppsChanged, strip_, again);
    // Brings the overlays in line with the state as it stands now, without waiting for a first
    // change.
    refresh();
  }

  ~Installation() override {
    // The probe captures this object and the controller lives on, so it is taken away first. The
    // overlays are children of the panel view: if the view went before, the QPointers are null and
    // the deletes do nothing.
    search_.setOverlayBodyHeightProbe({});
    delete results_.data();
    delete strip_.data();
  }

  void refresh() override {
    if (!view_ || !results_ || !strip_) return;
    QuickPastePanelFlowState& flow = model_.quickPasteData().panelFlowState();
    // The lock and the recent-applications drawer hide both overlays, whatever the search says.
    const bool blocked =
        model_.quickPasteLockArmed() || model_.quickPaste().recentAppsDrawerVisible();
    const InlineSearchOverlayFacts facts = overlayFacts();
    // Results need a search mode other than Clipboard, a query that is not blank, a finished
    // debounce and no dismissal. While a query is still being typed in Application mode, the
    // pending debounce alone keeps them hidden.
    const bool showsResults = !blocked && facts.mode != QuickPasteSearchMode::Clipboard &&
                              !facts.trimmedQuery.isEmpty() && !facts.debouncePending &&
                              !flow.quickPasteInlineSearchOverlayDismissed();
    flow.isQuickPasteInlineSearchOverlayVisible.set(showsResults);
    const bool showsStrip = !blocked && flow.isQuickPasteRecentApplicationsStripVisible();

    // Worked on as a copy, so the old and new reservations can be compared before the view is
    // touched.
    QuickPastePanelViewState state = view_->state();
    const QuickPastePanelViewState before = state;
    state.inlineResultsReservedHeight =
        showsResults ? std::optional(InlineSearchOverlay::reservedHeight()) : std::nullopt;
    state.recentApplicationsStripSpaceReserved = showsStrip;
    // Only a changed reservation reaches the view and the window. Another letter typed while
    // results stay up changes the rows but neither of these two values, so the window is not
    // resized on each keystroke.
    if (before.inlineResultsReservedHeight != state.inlineResultsReservedHeight ||
        before.recentApplicationsStripSpaceReserved != state.recentApplicationsStripSpaceReserved) {
      view_->setState(state);
      if (QuickPastePanelWindowController* window = window_ ? window_() : nullptr)
        window->updateContentSizePreservingFixedPosition(
            QSizeF(state.panelWidth, state.windowHeight()));
    }

    // Taken from the updated state: the reservation made above may have moved the chrome, and the
    // results are placed against its new top.
    const QRectF chrome = state.chromeRect();
    if (showsResults) {
      results_->setContent(facts, rows(facts));
      // The overlay is as high as its present body needs, which is separate from the height
      // reserved for it.
      const double height =
          InlineSearchOverlay::overlayHeight(InlineSearchOverlay::bodyHeight(facts));
      const double width =
          std::floor(state.panelWidth - 2 * QuickPastePanelLayout::kHorizontalInset);
      // The results hang upwards from the chrome, so a longer list grows at its top edge. With the
      // chrome's top at 400 and an overlay 300 high, the top is 400 - 12 - 300 = 88 and the bottom
      // 388, leaving the gap of 12.
      results_->setGeometry(QRectF(QuickPastePanelLayout::kHorizontalInset,
                                   chrome.top() - kOverlayGap - height, width, height)
                                .toRect());
      results_->show();
      results_->raise();
    } else {
      results_->hide();
    }
    if (showsStrip) {
      // The panel's width sets how many applications are asked for; fewer may come back, so the
      // strip's own width is worked out below from the real count.
      const int capacity = RecentApplicationsStripMetrics::capacity(state.panelWidth);
      QList<RecentApplicationEntry> entries;
      ApplicationIconCache& icons = model_.applications().icons();
      for (const RecentAppRecord& record : recentApplicationsForQuickPasteStrip(model_, capacity))
        entries << RecentApplicationEntry{record.bundleId, record.appName,
                                          iconOf(icons.icon(record.bundleId))};
      strip_->setEntries(entries, state.panelWidth);
      const double width =
          RecentApplicationsStripMetrics::width(int(entries.size()), state.panelWidth);
      // Centred at the very top of the view: a strip 500 wide in a panel of 700 starts at x = 100.
      strip_->setGeometry(
          QRectF((state.panelWidth - width) / 2, 0, width, RecentApplicationsStripMetrics::kHeight)
              .toRect());
      strip_->show();
      strip_->raise();
      // Called after the strip is up, so the entries show at once, some without a picture, and
      // icons fill in later.
      loadNextMissingIcon(entries);
    } else {
      strip_->hide();
    }
  }

private:
  QuickPasteSearchMode mode() const {
    return model_.quickPasteData().panelFlowState().quickPasteSearchMode();
  }

  // One snapshot serves the visibility test, the rows and the height, and the height probe builds
  // its own the same way, so what the controller preserves is measured by the same rule as what is
  // drawn.
  InlineSearchOverlayFacts overlayFacts() const {
    QuickPasteInlineResults& inline_ = model_.applications().inlineResults();
    InlineSearchOverlayFacts f;
    f.mode = mode();
    f.trimmedQuery = search_.trimmedQuery();
    f.committedQuery = search_.committedQuery();
    f.debouncePending = search_.isDebouncePending();
    f.fileResultIds = inline_.fileResultIDs();
    f.fileSearchLoading = search_.isFileSearchLoading(false);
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
    QuickPasteInlineResults& inline_ = model_.applications().inlineResults();
    QList<InlineSearchResultRow> out;
    // Application rows come straight from the stored results, not from the ids in the facts.
    if (facts.mode == QuickPasteSearchMode::Application) {
      ApplicationIconCache& icons = model_.applications().icons();
      for (const InstalledApplicationRecord& app : inline_.applicationResults())
        out << InlineSearchResultRow::application(app.bundleId, app.appName,
                                                  iconOf(icons.icon(app.bundleId)));
      return out;
    }
    const QHash<QString, QUrl>& urls = inline_.fileResultURLsByID();
    // The ids give the order of the file rows; the hash of URLs has none and serves only for the
    // look-up.
    for (const QString& id : facts.fileResultIds) {
      const QUrl url = urls.value(id);
      // A folder hit keeps its trailing separator: nothing is read to tell.
      const QString path = url.toLocalFile();
      // The path alone decides: "/home/a/docs/" is shown as a folder, "/home/a/notes.txt" as a
      // file.
      out << InlineSearchResultRow::file(id, path, path.endsWith(QLatin1Char('/')));
    }
    return out;
  }

  // Writes the selection of the current mode only; the other mode's selection is left as it was.
  void select(const QString& id) {
    QuickPasteInlineResults& inline_ = model_.applications().inlineResults();
    if (mode() == QuickPasteSearchMode::Application)
      inline_.selectedApplicationBundleID.set(id);
    else
      inline_.selectedFileResultID.set(id);
  }

  void launch(const QString& bundleId) {
    ApplicationsFeature& apps = model_.applications();
    RecentAppCollections* recent = apps.recentApps();
    // The launcher is a callable that may be unset, and a record may have no path. In either case
    // the click does nothing.
    if (!recent || !apps.launchApplication) return;
    const std::optional<RecentAppRecord> record = recent->storedRecentAppRecord(bundleId);
    if (!record || !record->appPath) return;
    apps.launchApplication(QUrl::fromLocalFile(*record->appPath), record->bundleId,
                           record->appName);
  }

  // One icon read at a time; each answer shows and asks for the next.
  void loadNextMissingIcon(const QList<RecentApplicationEntry>& entries) {
    // One chain runs at a time. Take A with an icon and B and C without: B is requested, its
    // answer refreshes the strip, that refresh comes back here and requests C, and the refresh
    // after C finds nothing left to ask for.
    if (iconLoading_) return;
    for (const RecentApplicationEntry& entry : entries) {
      if (!entry.icon.isNull() || triedIcons_.contains(entry.bundleId)) continue;
      // Noted before the answer is known, and never removed: an application whose icon cannot be
      // read would otherwise be requested again at each refresh, without end.
      triedIcons_.insert(entry.bundleId);
      iconLoading_ = true;
      model_.applications().icons().loadIconFromDisk(entry.bundleId, strip_, [this](const QImage&) {
        // Cleared before refresh(), which calls loadNextMissingIcon again; with the flag still set
        // that call would return at once and the chain would stop after one icon.
        iconLoading_ = false;
        refresh();
      });
      return;
    }
  }

  // The view and the overlays can be destroyed from outside, through Qt's parent ownership; these
  // pointers then turn null and refresh() returns early.
  QPointer<QuickPastePanelView> view_;
  std::function<QuickPastePanelWindowController*()> window_;
  AppModel& model_;
  QuickPasteSearchController& search_;
  QPointer<InlineSearchResultsView> results_;
  QPointer<RecentApplicationsStripView> strip_;
  FreedesktopFileManager files_;
  QSet<QString> triedIcons_;
  bool iconLoading_ = false;
};

} // namespace

// The limit counts the applications kept, not those looked at. With a limit of 3 and A, B
// (tracking disabled), C, D, E stored, the result is A, C, D in stored order. A limit of 0 gives
// an empty list.
QList<RecentAppRecord> recentApplicationsForQuickPasteStrip(AppModel& model, int limit) {
  QList<RecentAppRecord> out;
  RecentAppCollections* recent = model.applications().recentApps();
  if (!recent) return out;
  for (const RecentAppRecord& record : recent->recentApps()) {
    if (out.size() >= limit) break;
    if (!recent->isRecentAppTrackingDisabled(record.bundleId)) out << record;
  }
  return out;
}

// The caller owns the overlays through the returned object: destroying it takes both off the panel
// and releases the search controller's probe.
std::unique_ptr<QuickPasteSearchOverlaysInstallation>
installQuickPasteSearchOverlays(QuickPastePanelView& view,
                                std::function<QuickPastePanelWindowController*()> window,
                                AppModel& model, QuickPasteSearchController& search) {
  return std::make_unique<Installation>(view, std::move(window), model, search);
}

} // namespace olvu
