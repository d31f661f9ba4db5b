#pragma once

namespace olvu {

// A short sound, played from its beginning on every play. The sound module
// (libolvu-sound.so, Qt Multimedia) makes it, so that a process that never plays one maps no
// audio library. Made, played and destroyed on the GUI thread.
class ShowupSound {
public:
  virtual ~ShowupSound() = default;
  // `volume`: 0 to 1.
  virtual void play(float volume) = 0;
};

// The module's one export: the sound at `source`, a URL ("qrc:/..." for our own resources).
using MakeShowupSound = ShowupSound* (*)(const char* source);
inline constexpr const char* kSoundModule = "libolvu-sound.so";
inline constexpr const char* kMakeShowupSound = "olvu_sound_make";

} // namespace olvu
