#pragma once

class QWidget;

namespace screenplacement {

// Puts a top-level window in the middle of its screen's free area, its
// border counted once the window system has told it.
void centre(QWidget &window);

} // namespace screenplacement
