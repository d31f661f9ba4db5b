#pragma once

#include "lifecycle/feature_registry.h"
#include "lifecycle/settings_mirrors.h"
#include "store/store_write_gate.h"

#include <QtGlobal>

#include <memory>

namespace olvu {

class Clock;
class Preferences;
namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// What a feature may reach of the running app: the clock, the user defaults, the store (its
// container and main context, and the one way to write to it from the GUI thread), the
// settings as the app shows them, and its sibling features by type. Everything else a feature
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

  // The sibling feature of type T (none when the app runs without one).
  template <class T> T* feature() const { return features().find<T>(); }

protected:
  AppContext() = default;
  ~AppContext() = default;
};

} // namespace olvu
