// The battle overlay's scene: its set-up and the steps of one battle.
#pragma once

extern "C" {
void ov01InitAll(void);
void ov01SceneEnter(void);
// Battle frames until the battle is over.
void ov01SceneLoop(void);
void ov01SceneEnd(void);
}
