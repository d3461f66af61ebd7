// Inside the screen room: the guard that every public function of screen.h
// that draws or waits passes first.
#pragma once

// Draws the lines that ShowTally holds back, and the banner as drawing each
// of them leaves it, and lets the frames go again; nothing when none is
// held. So nothing drawn or awaited after it finds the screen short of them,
// and a frame that comes then shows all of it.
void EnterScreen();
