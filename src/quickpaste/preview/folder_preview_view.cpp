/*
 * Shows a folder's contents as a card that is rebuilt from scratch whenever its state changes.
 * setFolder marks the view as loading, draws that state at once and hands the listing to the
 * worker pool; the completion callback stores the result in state_, draws again and emits loaded.
 * render empties the layout and then chooses between the loading text, the failure text, the text
 * for an empty folder and the list of rows. generation_ ties each result to the setFolder call
 * that asked for it.
 */
#include "quickpaste/preview/folder_preview_view.h"

#include "foundation/app_localization.h"
#include "foundation/printf_format.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/folder_preview_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace olvu {

namespace {

QLabel* label(const QString& text, int pointSize, QFont::Weight weight, const QColor& color,
              QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont font = l->font();
  // pointSize is applied as a pixel size, the same unit FolderPreviewRows uses for its fonts.
  font.setPixelSize(pointSize);
  font.setWeight(weight);
  l->setFont(font);
  QPalette palette = l->palette();
  // QLabel draws plain text with the WindowText role, so the colour is set without a style sheet.
  palette.setColor(QPalette::WindowText, color);
  l->setPalette(palette);
  return l;
}

QLabel* tile(const QString& symbol, int side, int radius, int glyph, const QColor& background,
             const QColor& foreground, QWidget* parent) {
  auto* t = new QLabel(parent);
  t->setFixedSize(side, side);
  t->setPixmap(folderPreviewTile(symbol, side, radius, glyph, background, foreground,
                                 t->devicePixelRatioF()));
  return t;
}

} // namespace

FolderPreviewView::FolderPreviewView(WorkerPool& pool, QWidget* parent)
    : QWidget(parent), pool_(pool), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

void FolderPreviewView::setFolder(const QString& path, const QLocale& locale, bool dark) {
  path_ = path;
  locale_ = locale;
  dark_ = dark;
  loading_ = true;
  // Advanced even when the same folder is set again, so only the latest request may write state_.
  const quint64 generation = ++generation_;
  render();
  // The worker receives its own copies of the path and the locale name and touches no member of
  // the view.
  const QString localeId = locale.name();
  pool_.submit([path, localeId] { return FolderPreviewListing::build(path, localeId); }, this,
               [this, generation](FolderPreviewLoadState state) {
                 if (generation != generation_) return; // another folder is shown now
                 state_ = std::move(state);
                 // Cleared before render, which would otherwise show the loading text again, and
                 // before loaded, so that listeners see the finished state.
                 loading_ = false;
                 render();
                 Q_EMIT loaded();
               },
               WorkPriority::Interactive);
}

void FolderPreviewView::clear() {
  // takeAt hands over the layout item, which must be deleted here; a widget in it is not owned by
  // the item and is released separately. Stretches carry no widget.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater waits for the event loop, so hiding keeps the old widgets from showing beside
      // the new ones until then.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void FolderPreviewView::render() {
  clear();
  const QColor primary = dark_ ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 220);
  const QColor secondary = dark_ ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 130);
  auto text = [this](const char* key) {
    return AppLocalization::string(QString::fromUtf8(key), locale_);
  };
  // loading_ is tested as well as the summary because state_ keeps the previous folder's result
  // until the new one arrives.
  if (loading_ || !state_.summary) {
    layout_->addStretch();
    if (loading_) {
      layout_->addWidget(label(text("正在读取文件夹内容…"), 14, QFont::Normal, secondary, this), 0,
                         Qt::AlignCenter);
    } else {
      layout_->addWidget(label(text("无法读取文件夹"), 16, QFont::DemiBold, primary, this), 0,
                         Qt::AlignCenter);
      // failureMessage is a lookup key, so it is translated here, in the card's locale.
      QLabel* message = label(AppLocalization::string(state_.failureMessage, locale_), 13,
                              QFont::Normal, secondary, this);
      message->setWordWrap(true);
      message->setAlignment(Qt::AlignCenter);
      message->setContentsMargins(24, 0, 24, 0);
      // Added without an alignment, so the label gets the full width and its text wraps there.
      layout_->addWidget(message);
    }
    layout_->addStretch();
    return;
  }
  const FolderPreviewSummary& summary = *state_.summary;
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 10, 20, 8);
  headerRow->setSpacing(12);
  headerRow->addWidget(tile(QStringLiteral("folder.fill"), 48, 12, 22,
                            QColor::fromRgbF(0.98, 0.77, 0.17, 0.18),
                            QColor::fromRgbF(0.80, 0.57, 0.07), header));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(label(summary.folderName, 16, QFont::DemiBold, primary, header));
  titles->addWidget(label(FolderPreviewListing::summaryText(summary, locale_), 12, QFont::Normal,
                          secondary, header));
  if (summary.modified)
    titles->addWidget(
        label(formatPrintfStyle(
                  text("最近修改 %@"),
                  {QLocale(locale_).toString(*summary.modified, QStringLiteral("yyyy/M/d HH:mm"))},
                  locale_),
              11, QFont::Normal, secondary, header));
  headerRow->addLayout(titles, 1);
  layout_->addWidget(header);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setContentsMargins(20, 0, 20, 0);
  layout_->addWidget(divider);
  if (summary.entries.isEmpty()) {
    layout_->addStretch();
    layout_->addWidget(label(text("这个文件夹是空的"), 14, QFont::Normal, secondary, this), 0,
                       Qt::AlignCenter);
    layout_->addStretch();
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the list follow the width of the viewport, which is why the rows shorten their text and
  // no horizontal scroll bar is needed.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new FolderPreviewRows(scroll);
  // For a folder of 23 children this shows 10 rows and a line for the other 13. An empty string
  // makes the rows widget leave that line out of both its height and its painting.
  list->setRows(
      summary.entries,
      summary.remainingItemCount > 0
          ? formatPrintfStyle(text("还有 %lld 项未显示"), {summary.remainingItemCount}, locale_)
          : QString(),
      dark_);
  scroll->setWidget(list);
  layout_->addWidget(scroll, 1);
}

} // namespace olvu
