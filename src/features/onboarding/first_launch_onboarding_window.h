#pragma once

#include "features/onboarding/first_launch_onboarding_step.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace olvu {

class WindowDragRegion;

// What the guide needs around it.
struct FirstLaunchOnboardingEnvironment {
  // The desktop's preferred languages, most preferred first (the guide follows them, never
  // the stored interface language).
  QStringList preferredLanguages;
  // Finishing: the flag is stored, then the settings window opens on a page, then `onFinish`.
  std::function<void()> markCompleted;
  std::function<void(const QString& destination)> openSettings;
  std::function<void()> onFinish;
};

// The first-launch guide: a fixed 900 × 580 window of five pages with a header and progress
// bar (not on the welcome page) and a footer with Back, the position and Next. Return presses
// Next; Next on the last page finishes. Closing it any other way finishes nothing. Painted
// with the guide's palette, light or dark. GUI thread.
class FirstLaunchOnboardingWindow final : public QWidget {
  Q_OBJECT
public:
  explicit FirstLaunchOnboardingWindow(FirstLaunchOnboardingEnvironment environment,
                                       QWidget* parent = nullptr);

  FirstLaunchOnboardingStep step() const { return step_; }
  QString languageCode() const { return language_; }
  void setDark(bool dark);
  // Replaces what runs last when the guide is finished.
  void setFinishHandler(std::function<void()> handler) { env_.onFinish = std::move(handler); }
  bool isDark() const { return dark_; }
  void goBack();
  void goNext();
  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QLabel* positionLabel() const { return position_; }
  // The guide's text for a source text, in its language.
  QString text(const QString& source) const;

Q_SIGNALS:
  void stepChanged(FirstLaunchOnboardingStep step);
  void closed();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void finish();
  void refresh();
  QRectF contentRect() const;
  int headerHeight() const;
  int footerTop() const;

  FirstLaunchOnboardingEnvironment env_;
  QString language_;
  FirstLaunchOnboardingStep step_ = FirstLaunchOnboardingStep::Welcome;
  bool dark_ = false;
  QWidget* footer_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* position_ = nullptr;
  WindowDragRegion* headerDrag_ = nullptr;
  WindowDragRegion* welcomeDrag_ = nullptr;
};

} // namespace olvu
