/*
 * Shows one file inside a container, either as PDF pages or in the shared file preview. setFile
 * and showEvent only queue a refresh through a zero-delay timer, so several changes made in one
 * event-loop turn end in one refresh. For a PDF, refresh starts a load on the worker pool and
 * showPdf attaches the result; a generation number rejects results outdated by a later load or by
 * a switch to another kind of file. The view holds a plain pointer to the document, so it has to
 * be detached or switched before document_ lets go.
 */
#include "quickpaste/preview/embedded_file_preview.h"

#include "capture/open_pdf.h"
#include "foundation/worker_pool.h"
#include "preview/file_preview_view.h"
#include "quickpaste/preview/pdf_page_view.h"
#include "quickpaste/preview/pdf_view_library.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace olvu {

namespace {

// Opened where it is read; handed to the GUI thread ready to draw. The view's module is
// opened here too, so the GUI thread only makes the view when the document comes.
std::shared_ptr<PdfDocument> openPdf(const QString& path) {
  PdfViewLibrary::get();
  std::shared_ptr<PdfDocument> document = openPdfFile(path);
  // A QObject can only be pushed to another thread from the thread it lives in, so the move
  // happens here on the worker, before the document is handed over.
  if (document) document->moveToThread(QCoreApplication::instance()->thread());
  return document;
}

} // namespace

EmbeddedFilePreview::EmbeddedFilePreview(WorkerPool& pool, QWidget* parent)
    : QWidget(parent), pool_(pool) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// Members are destroyed before the QWidget base deletes its children, so without this step the
// child view would outlive document_ while still pointing to it.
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
  // A refresh that finds the widget hidden is dropped, not kept; showEvent queues a new one.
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
    applyPdfBackground();
    // A new reload token alone leaves loadedPdf_ equal to url_, so a PDF that is loaded or still
    // loading is kept.
    if (loadedPdf_ != url_) loadPdf();
    return;
  }
  dropPdfView();
  if (fileView_) fileView_->deleteLater();
  fileView_ = new FilePreviewView(this);
  layout()->addWidget(fileView_);
  fileView_->setFile(url_.toLocalFile());
}

void EmbeddedFilePreview::applyPdfBackground() {
  if (!pdfView_) return;
  pdfView_->widget()->setStyleSheet(dark_ ? QStringLiteral("background: #14171C;")
                                          : QStringLiteral("background: white;"));
}

void EmbeddedFilePreview::dropPdfView() {
  ++generation_; // a load under way is not shown
  if (pdfView_) {
    pdfView_->setDocument(nullptr);
    pdfView_->widget()->deleteLater();
    pdfView_ = nullptr;
  }
  document_.reset();
  loadedPdf_.clear();
}

void EmbeddedFilePreview::loadPdf() {
  // Recorded before the load finishes, so a refresh in the meantime does not start a second load
  // of the same address.
  loadedPdf_ = url_;
  ++pdfLoads_;
  const quint64 generation = ++generation_;
  const QString path = url_.toLocalFile();
  pool_.submit([path] { return openPdf(path); }, this,
               [this, generation](std::shared_ptr<PdfDocument> document) {
                 if (generation == generation_) showPdf(std::move(document));
               },
               WorkPriority::Interactive);
}

void EmbeddedFilePreview::showPdf(std::shared_ptr<PdfDocument> document) {
  if (!pdfView_) {
    // Opened by the load's worker already; null when the module is missing.
    if (const PdfViewLibrary* library = PdfViewLibrary::get()) {
      pdfView_ = library->make_view(this);
      layout()->addWidget(pdfView_->widget());
      applyPdfBackground();
    }
  }
  // The view moves to the new document, or to null after a failed open, before the assignment
  // below releases the old one.
  if (pdfView_) pdfView_->setDocument(document.get());
  document_ = std::move(document);
  Q_EMIT pdfLoaded();
}

} // namespace olvu
