#pragma once

#include <QString>
#include <QWidget>

namespace olvu {

// The icon of a file-search hit, 32 x 32 with rounded corners: the icon theme's for the
// file's type (judged by its name, the file is not read), else a plain document or folder
// symbol.
class FileSearchResultIconView final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kIconSize = 32;

  explicit FileSearchResultIconView(QWidget* parent = nullptr);

  void setFilePath(const QString& filePath, bool isDirectory);
  const QString& filePath() const { return path_; }
  // The icon-theme name drawn, empty when a symbol stands in.
  const QString& themeIconName() const { return themeName_; }

  QSize sizeHint() const override { return QSize(kIconSize, kIconSize); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString path_;
  bool isDirectory_ = false;
  QString themeName_;
};

} // namespace olvu
