// The pad read of each frame.
#pragma once
extern "C" {
void zglPadRead(void);
}
