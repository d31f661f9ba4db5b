#pragma once

#include "platform/selected_text_source.h"

namespace olvu {

// A selection that tests set. Requests are counted and answered only when the test says so,
// as a real owner answers later.
class FakeSelectedTextSource final : public SelectedTextSource {
  Q_OBJECT
public:
  using SelectedTextSource::SelectedTextSource;

  bool isTrusted() const override { return trusted; }
  void setWatching(bool on) override { watching = on; }
  void requestReading() override { ++requests; }

  // Answers the latest request with `reading`.
  void answer(const std::optional<SelectedTextReading>& reading) { Q_EMIT readingArrived(reading); }
  // Another client takes the selection.
  void changeOwner() {
    if (watching) Q_EMIT ownerChanged();
  }

  bool trusted = true;
  bool watching = false;
  int requests = 0;
};

} // namespace olvu
