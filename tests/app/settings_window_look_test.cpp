// The settings window and the first-launch guide drawn at window size in both schemes: every
// destination and every guide page paints its surfaces in the scheme's colours (a dark window
// never keeps a light page behind, nor the reverse). With OLVU_SHOTS_DIR set, each picture is
// also saved there for a person to look at.
#include "app_model_fixture.h"

#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "features/onboarding/first_launch_onboarding_window.h"
#include "settings/shell/settings_root_view.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

void keep(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("OLVU_SHOTS_DIR");
  if (!folder.isEmpty()) image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

double lightness(const QImage& image, QPoint at) {
  return QColor(image.pixel(at)).lightnessF();
}

TEST(SettingsWindowLook, EveryDestinationPaintsInItsScheme) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  for (bool dark : {false, true}) {
    SettingsWindow window;
    window.setRootView(makeSettingsRootView(model));
    window.setDark(dark);
    window.show();
    auto* root = qobject_cast<SettingsRootView*>(window.rootView());
    ASSERT_NE(root, nullptr);
    for (SettingsDestination destination : root->sidebarDestinations()) {
      root->selectDestination(destination);
      const QImage shot = window.grab().toImage();
      ASSERT_EQ(shot.size(), SettingsWindow::kSize * shot.devicePixelRatio());
      // The page area and the sidebar glass follow the scheme.
      EXPECT_EQ(lightness(shot, QPoint(900, 600)) < 0.5, dark);
      EXPECT_EQ(lightness(shot, QPoint(100, 740)) < 0.5, dark);
      keep(shot, QStringLiteral("51-settings-%1-%2")
                     .arg(SettingsDestinations::rawValue(destination),
                          dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
  }
}

TEST(FirstLaunchOnboardingLook, EveryPagePaintsInItsScheme) {
  for (bool dark : {false, true}) {
    FirstLaunchOnboardingEnvironment env;
    env.preferredLanguages = {QStringLiteral("zh-CN")};
    FirstLaunchOnboardingWindow window(std::move(env));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setDark(dark);
    window.show();
    for (int page = 1; page <= 5; ++page) {
      const QImage shot = window.grab().toImage();
      ASSERT_EQ(shot.size(), QSize(900, 580) * shot.devicePixelRatio());
      EXPECT_EQ(lightness(shot, QPoint(5, 300)) < 0.5, dark) << page;
      keep(shot, QStringLiteral("51-onboarding-%1-%2")
                     .arg(page)
                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
      if (page < 5) window.goNext();
    }
  }
}

} // namespace
} // namespace olvu
