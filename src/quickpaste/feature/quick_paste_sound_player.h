#pragma once

#include <QObject>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace olvu {

class ShowupSound;

// The show-up sound of the QuickPaste panel: our own short WAV, restarted from its beginning
// on every play. The audio library comes with the sound module, opened on a worker at the
// first play (a start maps none of it, and the first summons draws without it in the way);
// that first play sounds once the module is there.
// Without the resource, the module or an audio output nothing plays and nothing is said beyond the
// module's warning. GUI thread.
class QuickPasteSoundPlayer {
public:
  QuickPasteSoundPlayer();
  ~QuickPasteSoundPlayer();

  // `volume`: the setting, 0 to 100.
  void play(qint64 volume);

private:
  // Starts opening the sound's module on a worker when it is not open yet.
  void prepare();
  enum class State { Unloaded, Loading, Ready, Missing };
  void loaded(bool opened);

  State state_ = State::Unloaded;
  std::unique_ptr<ShowupSound> sound_;
  // The volume of a play asked for while the module was loading.
  std::optional<qint64> waiting_;
  // Receives the worker's result; gone with the player, so a late result is dropped.
  QObject receiver_;
};

} // namespace olvu
