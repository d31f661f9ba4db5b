/*
 * Keeps the highlighted hit as an id in the shared navigation state, not as a row index. Clicks
 * and key steps both write that id, and the observer set up in the constructor answers by marking
 * the row and scrolling to it. `setResults` throws the rows away and builds new ones, and the id
 * carries the highlight over when its hit is still listed. The navigation state must outlive the
 * view, whose destructor still writes to it.
 */
#include "features/filesearch/file_search_window_view.h"

#include "features/filesearch/file_search_mode_picker.h"
#include "features/filesearch/file_search_result_row.h"
#include "features/filesearch/file_search_view_painting.h"
#include "ui/interface_font.h"
#include "ui/scrolling_text_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace olvu {

namespace {

constexpr double kCornerRadius = 24;
constexpr int kMargin = 16;
constexpr int kRowSpacing = 10;
constexpr int kPickerWidth = 280;

} // namespace

FileSearchWindowView::FileSearchWindowView(FileSearchWindowNavigationState& navigation,
                                           QWidget* parent)
    : QWidget(parent), navigation_(navigation) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  surface_ = new FileSearchGlassSurface(this);
  outer->addWidget(surface_);

  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(14);
  picker_ = new FileSearchModePicker(content);
  picker_->setFixedWidth(kPickerWidth);
  picker_->onSelectionChanged = [this](FileSearchMode mode) {
    picker_->setSelection(mode);
    if (onModeChanged) onModeChanged(mode);
  };
  header->addWidget(picker_);
  status_ = new ScrollingTextView(content);
  status_->setTextFont(interfaceFont(12));
  header->addWidget(status_, 1);
  column->addLayout(header);

  scroll_ = new QScrollArea(content);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The list holder takes the viewport's width, so rows fit it even though the horizontal scroll
  // bar is off.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* listHolder = new QWidget;
  list_ = new QVBoxLayout(listHolder);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(kRowSpacing);
  // The stretch stays the last entry and takes up spare height, so a few rows sit at the top
  // instead of spreading out.
  list_->addStretch(1);
  scroll_->setWidget(listHolder);
  column->addWidget(scroll_, 1);
  surface_->setContent(content);

  navigation_.moveSelectionHandler = [this](int step) {
    if (rows_.isEmpty()) return false;
    const int current = selectedIndex();
    // With no highlight, a step down starts at the first row and a step up at the last. Otherwise
    // the move stops at the ends: with 5 rows and row 4 highlighted, a step of 1 gives 5, clamped
    // back to 4, and still counts as handled.
    const int next = current < 0 ? (step > 0 ? 0 : int(rows_.size()) - 1)
                                 : std::clamp(current + step, 0, int(rows_.size()) - 1);
    select(rows_[next]->result().id);
    return true;
  };
  navigation_.openSelectionHandler = [this] {
    const int current = selectedIndex();
    if (current < 0 || !onOpen) return false;
    onOpen(rows_[current]->result());
    return true;
  };
  selectionObserver_ = navigation_.selectedResultID.observe(this, [this] { applySelection(); });
  // Applies the default colours until the owner sends its own. It comes last because `setColors`
  // uses the surface, picker and status line without checking them.
  setColors(colors_);
}

FileSearchWindowView::~FileSearchWindowView() {
  disconnect(selectionObserver_);
  // The handlers point into this view.
  navigation_.moveSelectionHandler = nullptr;
  navigation_.openSelectionHandler = nullptr;
}

void FileSearchWindowView::setResults(const QList<FileSearchResultItem>& results,
                                      const QLocale& locale) {
  // Deleting a row widget also takes it out of the layout, which leaves only the stretch in
  // `list_`.
  qDeleteAll(rows_);
  rows_.clear();
  for (const FileSearchResultItem& result : results) {
    auto* row = new FileSearchResultRow(result, locale);
    row->setColors(colors_.primaryText, colors_.accent);
    const QString id = result.id;
    row->onSelect = [this, id] { select(id); };
    // Builds a row's callback: it highlights the hit first, then calls the owner's handler. The
    // handler is held by reference to the member, so one assigned after the rows were built is
    // still called.
    const auto forward = [this, result](std::function<void(const FileSearchResultItem&)>& to) {
      return [this, result, &to] {
        select(result.id);
        if (to) to(result);
      };
    };
    row->onPreview = forward(onPreview);
    row->onOpen = forward(onOpen);
    row->onReveal = forward(onReveal);
    // Inserts just before the stretch: with two rows in place the count is 3 and the new row goes
    // to index 2.
    list_->insertWidget(list_->count() - 1, row);
    rows_ << row;
  }
  // A highlight whose hit is gone goes too.
  if (selectedIndex() < 0) navigation_.selectedResultID.set(std::nullopt);
  // Needed even when the highlight is kept: nothing is written to the state then, so the observer
  // does not run and the new row would stay unmarked.
  applySelection();
}

void FileSearchWindowView::setStatusText(const QString& text) {
  status_->setText(text);
}

QString FileSearchWindowView::statusText() const {
  return status_->text();
}

void FileSearchWindowView::setMode(FileSearchMode mode) {
  picker_->setSelection(mode);
}

void FileSearchWindowView::setColors(const Colors& colors) {
  // Kept so that rows built by a later `setResults` get the same colours.
  colors_ = colors;
  FileSearchGlassSurface::Look look;
  look.cornerRadius = kCornerRadius;
  look.tintColor = colors.tint;
  look.normalizedTransparency = colors.normalizedTransparency;
  look.glass = colors.glass;
  surface_->setLook(look);
  picker_->setColors(colors.accent, colors.primaryText);
  status_->setTextColor(withOpacity(colors.primaryText, 0.58));
  for (FileSearchResultRow* row : rows_)
    row->setColors(colors.primaryText, colors.accent);
}

// Gives -1 both for no highlight and for an id that is not among the rows; if two rows share an
// id, the first one counts.
int FileSearchWindowView::selectedIndex() const {
  const auto& id = navigation_.selectedResultID();
  if (!id) return -1;
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i]->result().id == *id) return i;
  return -1;
}

void FileSearchWindowView::select(const QString& id) {
  navigation_.selectedResultID.set(id);
}

void FileSearchWindowView::applySelection() {
  const int selected = selectedIndex();
  // An index of -1 matches no row, so this pass also clears the old mark.
  for (int i = 0; i < rows_.size(); ++i)
    rows_[i]->setSelected(i == selected);
  if (selected >= 0) scroll_->ensureWidgetVisible(rows_[selected], 0, kRowSpacing);
}

} // namespace olvu
