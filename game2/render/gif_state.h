// Screen effects: the per-frame fill of hook slot 1.
#pragma once
extern "C" {
void gifStateUpdateDrawHook(void);
}
