#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace olvu {

class WindowDragRegion;

// The product's web site, linked from every page header.
inline constexpr const char* kSettingsOfficialWebsiteUrl = "https://olvu.app";

// The header above a settings page: a 30 × 30 icon badge, the page title (21 pt semibold) over
// its description (12 pt, at most two lines) and, at the trailing end, the "官方网站" link.
// Its empty area moves the window (a drag region lies under the painting); the link keeps its
// clicks. Texts are given already in the interface language. GUI thread.
class SettingsPageHeader final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsPageHeader(QWidget* parent = nullptr);

  // `assetImageName`, when not empty, is drawn instead of `systemImage`.
  void setIcon(const QString& systemImage, const QString& assetImageName = {});
  void setTexts(const QString& title, const QString& description);
  // No accent: the settings badge colours and the settings accent.
  void setAccentColor(std::optional<QColor> accent);
  // Where the link goes (by default the desktop's browser).
  void setUrlOpener(std::function<void(const QUrl&)> opener);

  QString title() const { return title_; }
  QString description() const { return description_; }
  QString drawnImageName() const;
  QAbstractButton* websiteLink() const { return link_; }
  WindowDragRegion* dragRegion() const { return drag_; }
  // The description's lines as drawn (at most two).
  QStringList descriptionLines() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Trims the address; nothing for an empty or invalid one.
  static std::optional<QUrl> officialWebsiteUrl(const QString& address);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void openOfficialWebsite();
  void placeLink();
  double textWidth() const;

  QString systemImage_;
  QString assetImageName_;
  QString title_;
  QString description_;
  std::optional<QColor> accent_;
  std::function<void(const QUrl&)> openUrl_;
  WindowDragRegion* drag_ = nullptr;
  QAbstractButton* link_ = nullptr;
};

} // namespace olvu
