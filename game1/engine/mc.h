// The engine's memory-card requests.
#pragma once

extern "C" {
void zglMcInitial(void);
}
