#pragma once

#include <QObject>

#include <functional>

namespace olvu {

// The change signal of one published value, so an observer connects to exactly the value it
// shows. A value is one object: there is no shared "something changed" signal to filter.
class PublishedSignal : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Calls `handler` now with nothing changed yet, then after every change (while `context`
  // lives).
  QMetaObject::Connection observe(QObject* context, std::function<void()> handler);

Q_SIGNALS:
  void changed();
};

// A published value: read with `value()`, change with `value.set(v)`. A change that alters
// the value announces itself (`changed`) and then runs the owner's after-set rule, if it set
// one; a set to the same value does neither. GUI thread.
template <class T> class Published final : public PublishedSignal {
public:
  explicit Published(T initial) : value_(std::move(initial)) {}

  const T& operator()() const { return value_; }
  void set(T value) {
    if (value_ == value) return;
    value_ = std::move(value);
    Q_EMIT changed();
    if (afterSet_) afterSet_();
  }
  // The owner's rule that runs after each change, after the observers heard of it (a rule
  // that clamps sets the value again, so observers see the given and then the clamped value).
  void setAfterSet(std::function<void()> rule) { afterSet_ = std::move(rule); }

private:
  T value_;
  std::function<void()> afterSet_;
};

} // namespace olvu
