#pragma once

#include <QSet>
#include <QtGlobal>

#include <optional>

namespace olvu {

// Runs of keys held together on the keyboard, by the display server's times: a run begins
// when a key goes down while none is down and ends when the last held key goes up. Fed with
// every key press and release of the desktop, whoever has the keyboard; a press of a grabbed
// combination is noted in the run that holds it. A combination pressed twice with its keys
// let go between the presses (modifiers and all) is two runs: the gap between them says how
// quickly it was pressed again. A key whose release was never seen keeps its run open, so no
// gap is told until every key is up again. Any thread, one at a time.
class KeyRuns {
public:
  void keyPressed(quint32 keycode, quint32 serverTime);
  void keyReleased(quint32 keycode, quint32 serverTime);
  // Notes the press of combination `id` in the run now held and returns how long after the
  // run before it ended this run began (ms), when that run held a press of `id` too and this
  // is the first press of a combination in this run; none otherwise, or when no key is seen
  // down (no press of this run was reported).
  std::optional<qint32> combinationPressed(quint32 id);

private:
  struct Run {
    std::optional<quint32> combination; // the last combination pressed in it
    quint32 began = 0;
    quint32 ended = 0;
  };
  QSet<quint32> down_;
  Run current_;
  std::optional<Run> previous_;
};

} // namespace olvu
