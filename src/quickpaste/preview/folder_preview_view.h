#pragma once

#include "quickpaste/preview/folder_preview_listing.h"

#include <QLocale>
#include <QWidget>

class QVBoxLayout;

namespace olvu {

class WorkerPool;

// The folder card: read on a worker each time a folder is set (results for a folder no
// longer shown are dropped), loading and failure states, a header and up to ten rows.
class FolderPreviewView : public QWidget {
  Q_OBJECT
public:
  FolderPreviewView(WorkerPool& pool, QWidget* parent = nullptr);

  void setFolder(const QString& path, const QLocale& locale, bool dark);
  bool isLoading() const { return loading_; }
  const FolderPreviewLoadState& state() const { return state_; }

Q_SIGNALS:
  void loaded();

private:
  void render();
  void clear();

  WorkerPool& pool_;
  QVBoxLayout* layout_;
  QString path_;
  QLocale locale_;
  bool dark_ = false;
  bool loading_ = false;
  quint64 generation_ = 0;
  FolderPreviewLoadState state_;
};

} // namespace olvu
