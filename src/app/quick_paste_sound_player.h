#pragma once

#include <QtGlobal>

#include <memory>

class QSoundEffect;

namespace olvu {

// The show-up sound of the QuickPaste panel: our own short WAV, loaded once (at the warm-up
// when the sound is on, else on the first play) and restarted from its beginning on every
// play. Without the resource or an audio output nothing plays and nothing is said. GUI thread.
class QuickPasteSoundPlayer {
public:
  QuickPasteSoundPlayer();
  ~QuickPasteSoundPlayer();

  // Loads the sound when it is not loaded yet.
  void prepare();
  // `volume`: the setting, 0 to 100.
  void play(qint64 volume);

private:
  std::unique_ptr<QSoundEffect> effect_;
};

} // namespace olvu
