#include "quickpaste/preview/embedded_file_preview.h"

#include "foundation/worker_pool.h"
#include "preview/file_preview_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace olvu {

namespace {

// Opened where it is read; handed to the GUI thread ready to draw.
std::shared_ptr<QPdfDocument> openPdf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) return nullptr;
  auto document = std::make_shared<QPdfDocument>();
  if (document->load(path) != QPdfDocument::Error::None) return nullptr;
  document->moveToThread(QCoreApplication::instance()->thread());
  return document;
}

} // namespace

EmbeddedFilePreview::EmbeddedFilePreview(WorkerPool& pool, QWidget* parent)
    : QWidget(parent), pool_(pool) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

EmbeddedFilePreview::~EmbeddedFilePreview() {
  // The view lets go of the document before it is released.
  if (pdfView_) pdfView_->setDocument(nullptr);
}

void EmbeddedFilePreview::setFile(const QUrl& url, const QUuid& reloadToken, bool isPdf,
                                  bool dark) {
  dark_ = dark;
  if (url == url_ && reloadToken == token_ && isPdf == isPdf_) return;
  url_ = url;
  token_ = reloadToken;
  isPdf_ = isPdf;
  scheduleRefresh();
}

void EmbeddedFilePreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  scheduleRefresh();
}

void EmbeddedFilePreview::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    refresh();
  });
}

void EmbeddedFilePreview::refresh() {
  if (!window() || !isVisible() || url_.isEmpty()) return;
  if (url_ == builtURL_ && token_ == builtToken_) return;
  builtURL_ = url_;
  builtToken_ = token_;
  ++builds_;
  if (isPdf_) {
    if (fileView_) {
      fileView_->deleteLater();
      fileView_ = nullptr;
    }
    if (!pdfView_) {
      pdfView_ = new QPdfView(this);
      pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
      pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
      pdfView_->setPageSpacing(8);
      layout()->addWidget(pdfView_);
    }
    pdfView_->setStyleSheet(dark_ ? QStringLiteral("background: #14171C;")
                                  : QStringLiteral("background: white;"));
    if (loadedPdf_ != url_) loadPdf();
    return;
  }
  if (pdfView_) {
    pdfView_->setDocument(nullptr);
    pdfView_->deleteLater();
    pdfView_ = nullptr;
    document_.reset();
    loadedPdf_.clear();
  }
  if (fileView_) fileView_->deleteLater();
  fileView_ = new FilePreviewView(this);
  layout()->addWidget(fileView_);
  fileView_->setFile(url_.toLocalFile());
}

void EmbeddedFilePreview::loadPdf() {
  loadedPdf_ = url_;
  ++pdfLoads_;
  const quint64 generation = ++generation_;
  const QString path = url_.toLocalFile();
  pool_.submit([path] { return openPdf(path); }, this,
               [this, generation](std::shared_ptr<QPdfDocument> document) {
                 if (generation != generation_ || !pdfView_) return;
                 pdfView_->setDocument(document.get());
                 document_ = std::move(document);
                 Q_EMIT pdfLoaded();
               },
               WorkPriority::Interactive);
}

} // namespace olvu
