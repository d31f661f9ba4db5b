#pragma once

#include "lifecycle/feature_registry.h"
#include "lifecycle/settings_mirrors.h"
#include "store/store_write_gate.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppEvents;
class Clock;
class Pasteboard;
class Preferences;
class Screens;
class Workspace;
struct RunningApplication;
namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// What a feature may reach of the running app: the clock, the user defaults, the store (its
// container and main context, and the one way to write to it from the GUI thread), the
// settings as the app shows them and the one way to store one of them, the desktop (screens,
// applications, the pasteboard), texts in the interface language, the paste into the
// application the user works in, and its sibling features by type. Everything else a feature
// needs it is given when it is made. Lives on the GUI thread for the life of the app.
class AppContext {
public:
  Q_DISABLE_COPY_MOVE(AppContext)

  virtual Clock& clock() const = 0;
  virtual Preferences& defaults() const = 0;
  // The store; none in runs without one (and, for the context, between the two halves of a
  // live store switch).
  virtual const std::shared_ptr<persistence::ModelContainer>& modelContainer() const = 0;
  virtual persistence::ModelContext* modelContext() const = 0;
  // A GUI-thread write: run now, or kept while an exclusive job holds the store.
  virtual StoreWriteRunner storeWriteRunner() = 0;
  // The stored settings as the app shows them, one published value each. Read and observe
  // them; a setting is changed through the operation of the feature that owns it.
  virtual SettingsMirrors& settings() = 0;
  virtual const FeatureRegistry& features() const = 0;
  // The app-wide happenings (app_events.h): announced and heard there.
  virtual AppEvents& events() = 0;

  // The desktop: screens and the pasteboard are none in runs without them.
  virtual Screens* screens() const = 0;
  virtual Workspace& workspace() const = 0;
  virtual Pasteboard* pasteboard() const = 0;
  // Olvu's own application id, as the desktop names it.
  virtual const QString& ownBundleId() const = 0;
  // The last application other than Olvu that was in front, none before the first.
  virtual std::optional<qint64> lastExternalFrontmostProcessID() const = 0;
  // A text in the interface language, looked up by its source text.
  virtual QString localizedString(const QString& key) const = 0;
  // Pastes what the clipboard holds into `target` through the app's one paste gate (which
  // may ask for the permission first); false when nothing was pasted.
  virtual bool pasteCurrentClipboard(const std::optional<RunningApplication>& target) = 0;

  // One stored setting changed by the feature that owns it: `mirror` shows `value` at once
  // and the row is written off the GUI thread; a failed write shows the stored value again
  // (unless another change has been made since) and is published as the settings' failure.
  template <class T, class Stored>
  void storeSetting(Published<T>& mirror, std::optional<Stored> AppSettings::*field, T value) {
    const T previous = mirror();
    mirror.set(value);
    if (!modelContext()) return;
    writeSettingsRow([field, value](AppSettings& row) { row.*field = Stored(value); },
                     [&mirror, field, value, previous](bool saved, const AppSettings& row) {
                       if (saved || mirror() != value) return;
                       const std::optional<Stored>& stored = row.*field;
                       mirror.set(stored ? T(*stored) : previous);
                     });
  }

  // The sibling feature of type T (none when the app runs without one).
  template <class T> T* feature() const { return features().find<T>(); }

protected:
  AppContext() = default;
  ~AppContext() = default;
  // Changes the settings row off the GUI thread; `done` hears whether it was stored and the
  // row as it is now. The outcome is published as the settings' save failure.
  virtual void writeSettingsRow(std::function<void(AppSettings&)> change,
                                std::function<void(bool saved, const AppSettings& row)> done) = 0;
};

} // namespace olvu
