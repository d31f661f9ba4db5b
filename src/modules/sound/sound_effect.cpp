#include "quickpaste/feature/showup_sound.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <type_traits>

namespace olvu {
namespace {

// A WAV loaded once by Qt Multimedia and restarted on every play; without an audio output
// nothing plays and nothing is said.
class SoundEffect final : public ShowupSound {
public:
  explicit SoundEffect(const QUrl& source) { effect_.setSource(source); }

  void play(float volume) override {
    effect_.stop();
    effect_.setVolume(volume);
    effect_.play();
  }

private:
  QSoundEffect effect_;
};

} // namespace
} // namespace olvu

extern "C" __attribute__((visibility("default"))) olvu::ShowupSound*
olvu_sound_make(const char* source) {
  return new olvu::SoundEffect(QUrl(QString::fromUtf8(source)));
}

static_assert(std::is_same_v<decltype(&olvu_sound_make), olvu::MakeShowupSound>);
