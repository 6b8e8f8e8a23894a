// The sound front end's per-frame step.
#pragma once
extern "C" {
void soundApplySettings(void);
}
