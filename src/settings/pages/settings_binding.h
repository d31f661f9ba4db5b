#pragma once

#include "foundation/published.h"

#include <QList>
#include <QObject>

#include <functional>

namespace olvu {

// A two-way binding of one settings control to a model value: `get` reads the value as the
// model holds it, `set` hands a new one to the model's one write path, and each signal in
// `changed` announces that the value (or what it is shown with) may have changed.
template <class T> struct SettingsBinding {
  std::function<T()> get;
  std::function<void(const T&)> set;
  QList<PublishedSignal*> changed;

  T value() const { return get ? get() : T{}; }
  void write(const T& value) const {
    if (set) set(value);
  }
  // Runs `handler` now and after every announced change while `context` lives.
  void observe(QObject* context, const std::function<void()>& handler) const {
    handler();
    for (PublishedSignal* signal : changed)
      if (signal) QObject::connect(signal, &PublishedSignal::changed, context, handler);
  }
};

} // namespace olvu
