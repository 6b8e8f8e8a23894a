// The battle loop's per-frame snapshot hook.
#pragma once

extern "C" {
void GameSnapShotCheck(void);
}
