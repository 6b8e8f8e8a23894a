// The picture on screen frozen into every frame buffer, for the screens
// that take over from it (the title, and the picture screens after it).
#pragma once

extern "C" {
// Copies the displayed buffer into the draw and flip buffers at once.
void copyframe(void);
}
