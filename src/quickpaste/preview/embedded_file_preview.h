#pragma once

#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace olvu {

class FilePreviewView;
class PdfDocument;
class PdfPageView;
class WorkerPool;

// The file kind's content: PDFs in a continuous page view fitted to the width, other files
// in the shared file preview. The inner view is built only while the container is in a
// window, and rebuilt once (on the next turn) when the address or the reload token changes;
// the same PDF is not loaded again. Documents are opened on a worker, regular files only; the
// page view comes with the first document, its module opened on the worker too.
class EmbeddedFilePreview : public QWidget {
  Q_OBJECT
public:
  explicit EmbeddedFilePreview(WorkerPool& pool, QWidget* parent = nullptr);
  ~EmbeddedFilePreview() override;

  void setFile(const QUrl& url, const QUuid& reloadToken, bool isPdf, bool dark);

  // How many times an inner view was built, and how many PDF loads were started.
  int buildCount() const { return builds_; }
  int pdfLoadCount() const { return pdfLoads_; }
  PdfPageView* pdfView() const { return pdfView_; }
  PdfDocument* pdfDocument() const { return document_.get(); }
  FilePreviewView* fileView() const { return fileView_; }

Q_SIGNALS:
  void pdfLoaded();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void scheduleRefresh();
  void refresh();
  void loadPdf();
  void showPdf(std::shared_ptr<PdfDocument> document);
  void applyPdfBackground();
  void dropPdfView();

  WorkerPool& pool_;
  QUrl url_;
  QUuid token_;
  bool isPdf_ = false;
  bool dark_ = false;
  bool refreshQueued_ = false;
  QUrl builtURL_;
  QUuid builtToken_;
  QUrl loadedPdf_;
  quint64 generation_ = 0;
  int builds_ = 0;
  int pdfLoads_ = 0;
  PdfPageView* pdfView_ = nullptr;
  FilePreviewView* fileView_ = nullptr;
  std::shared_ptr<PdfDocument> document_;
};

} // namespace olvu
