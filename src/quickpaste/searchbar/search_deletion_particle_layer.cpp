/*
 * Keeps a click-through overlay in step with a particle emitter. Each change of the emitter's list
 * starts or stops a 16 ms repaint timer, and painting reads the particles and the time from the
 * emitter, so the layer holds no particle state and the emitter must outlive its use here.
 */
#include "quickpaste/searchbar/search_deletion_particle_layer.h"

#include "foundation/clock.h"
#include "quickpaste/searchbar/search_deletion_particles.h"

#include <QPainter>

namespace olvu {

using namespace std::chrono_literals;

SearchDeletionParticleLayer::SearchDeletionParticleLayer(SearchDeletionParticleEmitter& emitter,
                                                         QWidget* parent)
    : QWidget(parent), emitter_(emitter),
      frames_(emitter.clock().createTimer(Timer::Mode::Repeating, [this] { update(); })) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&emitter_, &SearchDeletionParticleEmitter::particlesChanged, this, [this] {
    if (emitter_.particles().isEmpty())
      frames_->stop();
    else if (!frames_->isActive())
      frames_->start(16ms);
    // Also needed when the list has just become empty: this last repaint wipes the remaining dots.
    update();
  });
}

SearchDeletionParticleLayer::~SearchDeletionParticleLayer() = default;

bool SearchDeletionParticleLayer::isRunningFrames() const {
  return frames_->isActive();
}

void SearchDeletionParticleLayer::paintEvent(QPaintEvent*) {
  if (emitter_.particles().isEmpty()) return;
  QPainter painter(this);
  SearchDeletionParticles::paint(painter, emitter_.particles(), emitter_.clock().monotonic(),
                                 height());
}

} // namespace olvu
