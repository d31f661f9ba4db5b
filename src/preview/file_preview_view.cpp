/*
 * Shows a file on one of three stacked pages: picture, text or details. Setting a file starts a
 * load on the worker pool; its result comes back to present, which stores it, fills the matching
 * page and makes that page current. A generation counter, advanced by each new file and each
 * clear, tells a late result from the current one. Until a result arrives, the page shown before
 * stays up.
 */
#include "preview/file_preview_view.h"

#include "foundation/worker_pool.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace olvu {

namespace {

constexpr int kIconSide = 128;

// The type's icon from the desktop's theme; the style's file or folder icon where the theme
// has none (or there is no theme at all).
QIcon themeIcon(const FilePreviewContent& content, const QStyle* style) {
  QIcon icon = QIcon::fromTheme(content.isFolder ? QStringLiteral("folder") : content.iconName);
  // The generic name is a broader icon for the same family of types, tried before falling back to
  // the style.
  if (icon.isNull() && !content.isFolder) icon = QIcon::fromTheme(content.genericIconName);
  if (icon.isNull())
    icon = style->standardIcon(content.isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
  return icon;
}

} // namespace

FilePreviewView::FilePreviewView(QWidget* parent) : QWidget(parent) {
  pages_ = new QStackedLayout(this);

  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  // A label otherwise asks for at least its pixmap's size, and the view could not shrink below the
  // picture it shows.
  picture_->setMinimumSize(1, 1);
  pages_->addWidget(picture_);

  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  // The keys belong to the window around the view (Space closes a preview).
  text_->setFocusPolicy(Qt::NoFocus);
  text_->setFont(QFont(QStringLiteral("monospace")));
  pages_->addWidget(text_);

  details_ = new QWidget(this);
  auto* column = new QVBoxLayout(details_);
  column->addStretch();
  icon_ = new QLabel(details_);
  icon_->setAlignment(Qt::AlignCenter);
  name_ = new QLabel(details_);
  name_->setAlignment(Qt::AlignCenter);
  name_->setWordWrap(true);
  QFont bold = name_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name_->setFont(bold);
  facts_ = new QLabel(details_);
  facts_->setAlignment(Qt::AlignCenter);
  for (QLabel* label : {icon_, name_, facts_}) {
    // File names are shown as written; a name such as "<b>x</b>" would otherwise be taken for rich
    // text.
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
  }
  column->addStretch();
  pages_->addWidget(details_);
  pages_->setCurrentWidget(details_);
}

FilePreviewView::~FilePreviewView() = default;

void FilePreviewView::setFile(const QString& path) {
  path_ = path;
  // Emptied at once, so content() does not describe the old file while file() already names the
  // new one.
  content_.reset();
  const quint64 generation = ++generation_;
  workerPool().submit([path] { return FilePreviewContent::load(path); }, this,
                      [this, generation](FilePreviewContent content) {
                        // Two quick calls get generations 1 and 2; the result of 1 finds the
                        // counter at 2 and is dropped, whichever load finishes first.
                        if (generation == generation_) present(std::move(content));
                      },
                      WorkPriority::Interactive);
}

void FilePreviewView::clear() {
  path_.clear();
  // A load still running now belongs to an older generation and cannot fill the cleared view.
  ++generation_;
  content_.reset();
  picture_->clear();
  text_->clear();
  icon_->clear();
  name_->clear();
  facts_->clear();
  pages_->setCurrentWidget(details_);
}

void FilePreviewView::present(FilePreviewContent content) {
  // Stored before any page is filled, because showPicture reads the image from content_.
  content_ = std::move(content);
  switch (content_->kind) {
  case FilePreviewContent::Kind::Image:
    pages_->setCurrentWidget(picture_);
    showPicture();
    break;
  case FilePreviewContent::Kind::Text:
    text_->setPlainText(content_->text);
    pages_->setCurrentWidget(text_);
    break;
  case FilePreviewContent::Kind::Details: {
    icon_->setPixmap(themeIcon(*content_, style()).pixmap(kIconSide, kIconSide));
    name_->setText(content_->name);
    const QLocale locale;
    QStringList facts;
    if (!content_->kindText.isEmpty()) facts << content_->kindText;
    // Unknown facts are left out: a folder has size -1 and gets no size line.
    if (content_->size >= 0) facts << locale.formattedDataSize(content_->size);
    if (content_->modified.isValid())
      facts << locale.toString(content_->modified.toLocalTime(), QLocale::LongFormat);
    facts_->setText(facts.join(QLatin1Char('\n')));
    pages_->setCurrentWidget(details_);
    break;
  }
  }
  Q_EMIT contentShown();
}

void FilePreviewView::showPicture() {
  // Resizing calls this too, when nothing may be loaded or another page may be current.
  if (!content_ || content_->kind != FilePreviewContent::Kind::Image) return;
  // Widget sizes are logical: a 400 by 300 label at ratio 2 has room for 800 by 600 device pixels.
  const QSize room = picture_->size() * picture_->devicePixelRatioF();
  // Starts from the full decoded image each time, so enlarging the view after shrinking it brings
  // the detail back.
  QPixmap pixmap = QPixmap::fromImage(content_->image);
  // Never enlarged: a small image stays sharp at its own size.
  if (pixmap.width() > room.width() || pixmap.height() > room.height())
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Without the ratio, a pixmap 800 device pixels wide would take up 800 logical pixels.
  pixmap.setDevicePixelRatio(picture_->devicePixelRatioF());
  picture_->setPixmap(pixmap);
}

void FilePreviewView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showPicture();
}

} // namespace olvu
