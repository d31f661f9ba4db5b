#pragma once

#include "foundation/persistence/fetch_request.h"
#include "foundation/persistence/persistent_model.h"
#include "model/clipboard_item.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_pinyin_store.h"
#include "quickpaste/data/quick_paste_search_index.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

namespace persistence {
class ModelContext;
}

// The clipboard search answered from a `QuickPasteSearchIndex`: the index offers, in display
// order, the items that may match, their rows are read back a batch at a time, and the
// search rules test them again, so the pages are those of the reference scan
// (`QuickPasteClipboardSearch::scanQuickPasteSnapshotPage`: same items, same order, same
// counts) at the cost of the candidates instead of the whole history.
// The index is read from the store once and then kept current from the saves' change sets.
// The pinyin forms of texts that need transliteration come from the pinyin store, or are made
// later (`takePendingTexts` / `acceptPinyin`, off this thread); a search that meets such an
// item among its candidates has its form made (`setFormMaker`) before testing it. Runs on
// the thread of `context`.
class QuickPasteIndexedSearch {
public:
  // `pinyinPath`: where the pinyin forms are kept; empty keeps none. `pages`: where the
  // index keeps its entries and forms; the heap without.
  QuickPasteIndexedSearch(persistence::ModelContext& context, const QString& pinyinPath,
                          std::shared_ptr<FileBackedPages> pages = nullptr);
  ~QuickPasteIndexedSearch();

  // Reads the whole live history into the index again. False when the read failed or was
  // cancelled: the index then answers nothing until the next successful rebuild.
  bool rebuild();
  // Asked between the slices of a rebuild's read: true gives the rebuild up (the app quits).
  void setCancellation(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
  bool isReady() const { return ready_; }
  // How many times `rebuild` has read the history.
  qint64 historyReadCount() const { return historyReads_; }
  // Brings the index up to date with what a save changed.
  void apply(const persistence::ChangeSet& changes);
  // Whether the index holds the store's live rows as they stand now, judged by their number
  // and row keys: rows another connection inserted, deleted or tombstoned show, a checkpoint
  // or an edit in place does not. None when the store could not be read.
  std::optional<bool> agreesWithStore();

  // The search page of a trimmed, non-empty query; none when the index cannot answer (not
  // built, or a read failed).
  std::optional<QuickPasteSnapshotPage>
  page(const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit);

  // A text whose pinyin form is still to be made.
  struct PendingText {
    qint64 rowKey = 0;
    QUuid id;
    quint64 fingerprint = 0;
    QString text;
  };
  // Pending texts of about `units` UTF-16 units in all (at least one text when any), the
  // newest items' first: the ones the user is likeliest to look for.
  QList<PendingText> takePendingTexts(qsizetype units);
  bool hasPendingTexts() const { return !queue_.isEmpty(); }
  // Forms made for taken texts; those whose item changed meanwhile are dropped.
  void acceptPinyin(const QList<QPair<PendingText, PinyinToken>>& made);
  // Makes the forms of `texts` off this thread and returns once they are made, handing them
  // to `acceptPinyin` on this thread: a search that meets candidates without their form
  // waits for them so. Without one it makes each on the spot, one after the other.
  using FormMaker = std::function<void(const QList<PendingText>& texts)>;
  void setFormMaker(FormMaker maker) { formMaker_ = std::move(maker); }

  const QuickPasteSearchIndex& index() const { return index_; }
  // While no search is coming: see `QuickPasteSearchIndex::releaseResidentPages`.
  void releaseResidentPages() { index_.releaseResidentPages(); }
  void restoreResidentPages() { index_.restoreResidentPages(); }

private:
  // `stored`: kept forms to take where they fit; `used` collects the ids of those taken.
  void put(qint64 rowKey, const ClipboardItem& item,
           const QHash<QUuid, QuickPastePinyinStore::Form>& stored, QSet<QUuid>* used);
  void remove(qint64 rowKey);
  // Reads the rows of the batch's uncertain candidates and tests them against the walk's
  // search, then notes the batch's matches in order; false when the read failed. `page`
  // receives the matches the page shows whose rows were read.
  struct Walk;
  // Reads the live rows of `ids` (emptied) in display order; none when the read failed.
  std::optional<std::vector<persistence::Stored<ClipboardItem>>>
  readInDisplayOrder(QVariantList& ids);
  struct Candidate {
    QUuid id;
    bool certain = false; // the index decided the match; no row to read back
  };
  bool walkBatch(Walk& walk, const std::vector<Candidate>& batch, qint64 pageFrom, qint64 pageTo,
                 QHash<QUuid, QuickPasteItemSnapshot>& page,
                 QList<QPair<QUuid, QuickPastePinyinStore::Form>>& madeForms);
  // The walk's matches from `start`, `count` of them, as a page: `found` holds the rows this
  // call read; the others are read again. None when that read failed.
  std::optional<QuickPasteSnapshotPage> pageOfMatches(const Walk& walk, qint64 start, qint64 count,
                                                      QHash<QUuid, QuickPasteItemSnapshot>& found);
  // Has the forms of the read `rows` in `filter` that the index lacks made, and waits.
  void makeMissingForms(const std::vector<persistence::Stored<ClipboardItem>>& rows,
                        const QuickPasteCategoryFilter& filter);
  // Keeps a form made for the text with `fingerprint` of the item, unless the item changed.
  bool keep(qint64 rowKey, const QUuid& id, quint64 fingerprint, const PinyinToken& token,
            QList<QPair<QUuid, QuickPastePinyinStore::Form>>& toStore);

  QuickPasteSearchIndex emptyIndex() const;

  persistence::ModelContext& context_;
  std::function<bool()> cancelled_;
  FormMaker formMaker_;
  std::shared_ptr<FileBackedPages> pages_;
  std::optional<QuickPastePinyinStore> pinyinStore_;
  QuickPasteSearchIndex index_;
  bool ready_ = false;
  qint64 historyReads_ = 0;
  // The fingerprint of each transliterated text whose form is known or being made.
  QHash<qint64, quint64> fingerprints_;
  // Newest first; may hold texts since replaced: checked against fingerprints_.
  QList<PendingText> queue_;
  // The row keys of texts too long for a search to make their pinyin form on the spot, whose
  // form is still to be made: until it is, such a text is not found through it.
  QSet<qint64> longPending_;
  // The last search's walk through its candidates, which the next page of the same search
  // resumes instead of testing every candidate before its offset again; any change to the
  // index drops it.
  std::unique_ptr<Walk> walk_;
};

} // namespace olvu
