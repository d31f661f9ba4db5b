#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace olvu {

class PublishedSignal;
class QuickPasteState;
class SettingsMirrors;

// The published values the QuickPaste palette is made of: the colour mode and each colour,
// opacity and tint strength of both schemes.
QList<PublishedSignal*> quickPastePaletteSources(SettingsMirrors& settings);

// Calls `refresh` now and whenever the QuickPaste palette in force may have changed: a colour
// or opacity of either scheme, the colour mode, or a new showing of the panel (the desktop's
// scheme may have changed meanwhile). `context` ends the observation.
void observeQuickPastePalette(SettingsMirrors& settings, QuickPasteState& state, QObject* context,
                              std::function<void()> refresh);

} // namespace olvu
