/*
 * Collects posted keystrokes in call order while `canPost_` is true, its initial value. A refused
 * post returns false and leaves no trace in `strokes_`, so a test sees just the accepted ones.
 */
#pragma once

#include "platform/key_synthesizer.h"

#include <QList>

namespace olvu {

// Records the keystrokes it is asked to post.
class FakeKeySynthesizer final : public KeySynthesizer {
public:
  struct Stroke {
    quint32 keyCode = 0;
    quint32 modifierFlags = 0;
    // Member-wise equality lets a test compare whole stroke lists with `==`.
    bool operator==(const Stroke&) const = default;
  };

  bool canPostEvents() const override { return canPost_; }
  bool postKeyStroke(quint32 virtualKeyCode, quint32 modifierFlags) override {
    if (!canPost_) return false;
    strokes_.append({virtualKeyCode, modifierFlags});
    return true;
  }

  void setCanPostEvents(bool canPost) { canPost_ = canPost; }
  const QList<Stroke>& strokes() const { return strokes_; }

private:
  bool canPost_ = true;
  QList<Stroke> strokes_;
};

} // namespace olvu
