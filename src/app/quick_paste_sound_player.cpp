/*
 * Plays the panel's show-up sound through one effect object made on demand; a missing resource
 * leaves it null and playing silent.
 */
#include "app/quick_paste_sound_player.h"

#include "quickpaste/data/quick_paste_panel_flows.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace olvu {

namespace {

const QString kResource = QStringLiteral(":/sounds/showup.wav");

} // namespace

QuickPasteSoundPlayer::QuickPasteSoundPlayer() = default;
QuickPasteSoundPlayer::~QuickPasteSoundPlayer() = default;

void QuickPasteSoundPlayer::prepare() {
  if (effect_ || !QFile::exists(kResource)) return;
  effect_ = std::make_unique<QSoundEffect>();
  // QFile takes the path as ":/sounds/showup.wav", QUrl needs a scheme: the two parts join to
  // "qrc:/sounds/showup.wav".
  effect_->setSource(QUrl(QStringLiteral("qrc") + kResource));
}

void QuickPasteSoundPlayer::play(qint64 volume) {
  prepare();
  if (!effect_) return;
  effect_->stop();
  effect_->setVolume(quickPasteShowupSoundVolume(volume));
  effect_->play();
}

} // namespace olvu
