#pragma once

#include "platform/hot_keys.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>

namespace olvu {

// Global hot keys that tests drive: every call is recorded in order, grabs are answered at
// once (refused for combinations marked taken and keys marked untypable), and `press` plays
// a combination the way the desktop would deliver it.
class FakeGlobalHotKeys final : public GlobalHotKeys {
  Q_OBJECT
public:
  using GlobalHotKeys::GlobalHotKeys;

  struct Call {
    enum class Kind { UnregisterAll, Register } kind = Kind::Register;
    quint32 id = 0;
    quint32 keyCode = 0;
    quint32 modifierFlags = 0;
    bool operator==(const Call&) const = default;
  };
  static Call unregisterCall() { return {Call::Kind::UnregisterAll, 0, 0, 0}; }
  static Call registerCall(quint32 id, quint32 keyCode, quint32 flags) {
    return {Call::Kind::Register, id, keyCode, flags};
  }

  void unregisterAll() override;
  void registerHotKey(quint32 id, quint32 keyCode, quint32 modifierFlags) override;

  // Another client holds the combination / the keymap has no key for the code.
  void setTaken(quint32 keyCode, quint32 modifierFlags) { taken_.insert({keyCode, modifierFlags}); }
  void setUntypable(quint32 keyCode) { untypable_.insert(keyCode); }

  // Presses the combination; true when a grab of ours took it. `againAfterLetGo` as the
  // desktop reports it (-1: not straight after a press of the same combination).
  bool press(quint32 keyCode, quint32 modifierFlags, quint32 serverTime = 0,
             qint32 againAfterLetGo = -1);

  const QList<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // The grabs held now, by id.
  QList<quint32> grabbedIds() const { return held_.keys(); }

private:
  using Combination = QPair<quint32, quint32>;
  QList<Call> calls_;
  QSet<Combination> taken_;
  QSet<quint32> untypable_;
  QMap<quint32, Combination> held_;
};

} // namespace olvu
