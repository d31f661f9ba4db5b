#pragma once

#include "preview/file_preview_content.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace olvu {

// Shows one file: an image or a PDF's first page scaled to fit, the start of a text, or the
// type's theme icon with the file's name, kind, size and date. Reading and decoding run on
// the worker pool; the newest `setFile` wins. Views that show a file preview embed it.
class FilePreviewView final : public QWidget {
  Q_OBJECT
public:
  explicit FilePreviewView(QWidget* parent = nullptr);
  ~FilePreviewView() override;

  void setFile(const QString& path);
  void clear();
  const QString& file() const { return path_; }
  // What is shown, once the file's content arrived.
  const std::optional<FilePreviewContent>& content() const { return content_; }

Q_SIGNALS:
  // The content of the current file is on screen.
  void contentShown();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void present(FilePreviewContent content);
  void showPicture();

  QString path_;
  quint64 generation_ = 0;
  std::optional<FilePreviewContent> content_;
  QStackedLayout* pages_ = nullptr;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QWidget* details_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* facts_ = nullptr;
};

} // namespace olvu
