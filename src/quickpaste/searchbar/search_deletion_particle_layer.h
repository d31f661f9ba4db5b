#pragma once

#include <QWidget>

#include <memory>

namespace olvu {

class SearchDeletionParticleEmitter;
class Timer;

// Draws the emitter's particles over the search field; repaints per frame only while some
// live, and never takes the pointer.
class SearchDeletionParticleLayer final : public QWidget {
  Q_OBJECT
public:
  SearchDeletionParticleLayer(SearchDeletionParticleEmitter& emitter, QWidget* parent = nullptr);
  ~SearchDeletionParticleLayer() override;

  bool isRunningFrames() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  SearchDeletionParticleEmitter& emitter_;
  std::unique_ptr<Timer> frames_;
};

} // namespace olvu
