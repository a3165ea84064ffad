#pragma once

#include "base/WindowPlacement.h"

class QWidget;

/// Places a top-level window where stored says, fitted to the available area of the screen
/// under its stored corner (the primary screen when none is there); a stored size that is
/// not positive keeps the window's current one. The position is the frame's (move()).
void PlaceWindow(QWidget& window, const WindowPlacement& stored);

/// The placement to store for window, of the same kind PlaceWindow takes: the frame's
/// corner and the inside size, of the normal (not maximised) geometry.
WindowPlacement StoredPlacement(const QWidget& window);
