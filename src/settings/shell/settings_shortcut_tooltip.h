#pragma once

#include <QString>

class QWidget;

namespace olvu {

class Clock;
class ToolbarHintTooltip;

// The delayed hint of the shortcut rows' icon buttons: after the pointer rests 1 s on
// `anchor`, a bubble (at most 220 pt wide, two lines) shows 8 pt below it, its trailing edge
// lined up with the anchor's; it goes when the pointer leaves. An empty title never shows.
// The bubble takes no clicks and lives with the anchor. Returns the bubble. GUI thread.
ToolbarHintTooltip* installSettingsShortcutTooltip(QWidget& anchor, const QString& title,
                                                   Clock& clock);

} // namespace olvu
