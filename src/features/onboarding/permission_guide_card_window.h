#pragma once

#include "features/onboarding/permission_guide_assistant.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace olvu {

// The guide's floating card: 560 × 132, frameless, above other windows, never taking focus.
// It shows the instruction with an arrow pointing up at the page, a close button, and a row
// with Olvu's icon and name that drags Olvu's desktop file (as a file URL) wherever the user
// drops it. GUI thread.
class PermissionGuideCardWindow final : public QWidget, public PermissionGuideCard {
  Q_OBJECT
public:
  // `instruction` is already in the interface language; `desktopFile` is what the row drags.
  PermissionGuideCardWindow(const QString& instruction, QUrl desktopFile,
                            std::function<void()> onDismiss);

  void present(const std::optional<QRect>& source, const QRect& target) override;
  void moveTo(const QPoint& origin) override;
  void hide() override;

  QLabel* instructionLabel() const { return label_; }
  QAbstractButton* closeButton() const { return close_; }
  QWidget* dragRow() const { return row_; }
  QUrl draggedUrl() const { return desktopFile_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QUrl desktopFile_;
  QLabel* label_ = nullptr;
  QAbstractButton* close_ = nullptr;
  QWidget* row_ = nullptr;
};

// Olvu's desktop file as installed, for the drag row (empty when none is found).
QUrl olvuDesktopFileUrl();

} // namespace olvu
