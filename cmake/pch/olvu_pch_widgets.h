// The Widgets tier of the precompiled headers (OLVU_PCH): the Core tier and the Gui and
// Widgets headers the views read.
#pragma once

#include "olvu_pch_core.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
