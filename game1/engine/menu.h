// The engine's on-screen debug menus.
#pragma once

extern "C" {
void zglMenuInitial(void);
}
