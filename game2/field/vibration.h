// The pad vibration step of each frame tick.
#pragma once
extern "C" {
void VibrationEngine(void);
}
