#pragma once

#include "settings/shell/settings_destination.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace olvu {

class SettingsBuildVariantBadge;
class WindowDragRegion;

// One sidebar entry: a 34 pt row with the selection marker, the page's icon and its title,
// a selected fill and border, a pressed look and a ring while it has the keyboard focus (Tab
// reaches it; Space or Return chooses it). Its accessible name is its title.
class SettingsSidebarItemButton final : public QAbstractButton {
  Q_OBJECT
public:
  SettingsSidebarItemButton(SettingsDestination destination, QWidget* parent = nullptr);

  SettingsDestination destination() const { return destination_; }
  void setTitle(const QString& title);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // The symbol drawn: the page's image asset when it has one, else its symbol.
  QString drawnImageName() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  SettingsDestination destination_;
  bool selected_ = false;
};

// The 236 pt sidebar column: "Olvu " and the window title over the list of pages, on the
// sidebar glass, with a development build's badge at its foot. Its empty area moves the
// window; entries keep their clicks. GUI thread.
class SettingsSidebar final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 236;

  SettingsSidebar(const QList<SettingsDestination>& destinations, QWidget* parent = nullptr);

  // `localize` turns a source text into the interface language.
  void relabel(const std::function<QString(const QString&)>& localize);
  void setSelected(SettingsDestination destination);
  const QList<SettingsSidebarItemButton*>& entries() const { return entries_; }
  QLabel* headerLabel() const { return header_; }
  WindowDragRegion* dragRegion() const { return drag_; }
  // None in a release build.
  SettingsBuildVariantBadge* buildVariantBadge() const { return badge_; }

Q_SIGNALS:
  void entryClicked(SettingsDestination destination);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void recolourHeader();

  WindowDragRegion* drag_ = nullptr;
  QLabel* header_ = nullptr;
  SettingsBuildVariantBadge* badge_ = nullptr;
  QList<SettingsSidebarItemButton*> entries_;
};

} // namespace olvu
