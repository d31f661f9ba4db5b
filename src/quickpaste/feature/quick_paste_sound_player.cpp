#include "quickpaste/feature/quick_paste_sound_player.h"

#include "foundation/library_on_demand.h"
#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/feature/showup_sound.h"

#include <QFile>

#include <utility>

namespace olvu {

namespace {

const QString kResource = QStringLiteral(":/sounds/showup.wav");

// Opened by the first call, on whichever thread makes it; null when the module is missing.
MakeShowupSound showupSoundMaker() {
  return LibraryOnDemand::moduleEntry<MakeShowupSound>(kSoundModule, "the panel's show-up sound",
                                                       kMakeShowupSound);
}

} // namespace

QuickPasteSoundPlayer::QuickPasteSoundPlayer() = default;
QuickPasteSoundPlayer::~QuickPasteSoundPlayer() = default;

void QuickPasteSoundPlayer::prepare() {
  if (state_ != State::Unloaded) return;
  if (!QFile::exists(kResource)) {
    state_ = State::Missing;
    return;
  }
  state_ = State::Loading;
  // Opening the audio library and its sound server's client takes long enough to be felt.
  workerPool().submit([] { return showupSoundMaker() != nullptr; }, &receiver_,
                      [this](bool opened) { loaded(opened); });
}

void QuickPasteSoundPlayer::loaded(bool opened) {
  state_ = opened ? State::Ready : State::Missing;
  if (const std::optional<qint64> volume = std::exchange(waiting_, std::nullopt)) play(*volume);
}

void QuickPasteSoundPlayer::play(qint64 volume) {
  prepare();
  switch (state_) {
  case State::Ready:
    // Made at the first play, after the panel's first frame: the sound server's client starts
    // on this thread.
    if (!sound_)
      sound_.reset(showupSoundMaker()((QStringLiteral("qrc") + kResource).toUtf8().constData()));
    if (sound_) sound_->play(quickPasteShowupSoundVolume(volume));
    return;
  case State::Loading:
    waiting_ = volume;
    return;
  case State::Unloaded:
  case State::Missing:
    return;
  }
}

} // namespace olvu
