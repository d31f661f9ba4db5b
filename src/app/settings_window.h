#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScreen;
class QVBoxLayout;

namespace olvu {

enum class QuickPasteColorMode;

// The settings window: a fixed 1100 × 780 window in the desktop's own frame (title bar, close
// and minimise buttons; not resizable), light or dark with explicit palettes, carrying the settings
// identity. The root view fills it; until there is one it shows an empty root with the window's
// title. Deleted when closed. GUI thread.
class SettingsWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr QSize kSize{1100, 780};

  SettingsWindow();
  ~SettingsWindow() override;

  // Replaces the content (none: the empty root titled like the window).
  void setRootView(std::unique_ptr<QWidget> root);
  QWidget* rootView() const { return root_; }
  // Whether the content is the empty stand-in (no root view was given).
  bool showsEmptyRoot() const { return emptyTitle_ != nullptr; }
  // Sets the window title and the empty root's heading.
  void setTitleText(const QString& title);
  void setDark(bool dark);
  bool isDark() const { return dark_; }

  static QPalette palette(bool dark);
  // Dark for the dark mode, light for the light mode; following the system, the desktop's
  // stated preference, else the lightness of the palette's window colour.
  static bool isDarkFor(QuickPasteColorMode mode, std::optional<bool> desktopPrefersDark,
                        const QColor& systemWindowColour);
  // The frame centred on `available`, moved inside it where it does not fit.
  static QRect centeredFrame(const QRect& available, QSize size);
  // The window's size on a work area: its own, less what the work area cannot hold with the
  // desktop's frame (`frameExtent`) around it, so the title bar and its close button stay on
  // the screen; the page scrolls.
  static QSize fittedSize(const QRect& available, QSize frameExtent);
  // Where the window's frame goes so that a window covering its lower part (the panel's live
  // preview, `covering`) covers as little as the work area allows: moved up, and the height
  // still covered after that.
  struct Clearance {
    QPoint topLeft;
    int coveredBottom = 0;
    friend bool operator==(const Clearance&, const Clearance&) = default;
  };
  static Clearance clearOf(const QRect& frame, const QRect& covering, const QRect& available);
  // Takes the size that fits `available` (the frame the desktop gave it, or a usual one
  // before it is shown) and answers the frame's size.
  QSize fitInto(const QRect& available);

Q_SIGNALS:
  void closing();

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QVBoxLayout* layout_ = nullptr;
  QWidget* root_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  bool dark_ = false;
};

} // namespace olvu
