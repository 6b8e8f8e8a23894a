// The polled CD service of each frame.
#pragma once
extern "C" {
void zglCdControlThread(void);
}
