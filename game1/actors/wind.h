// Wind, shake and wave of the secondary motion, as the actor table calls them.
#pragma once

extern "C" {
void EXM_InitWind(void);
void EXM_StepShakeWind(void);
}
