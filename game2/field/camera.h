// The game camera of the field.
#pragma once

extern "C" {
// The camera definitions back to their defaults at a scene start.
void GameCameraReset(void);
// The frame's camera update.
void cameraUpdateFrame(void);
// The camera state kept across a battle and put back after it.
void GameCameraStateSave(void);
void GameCameraStateRestore(void);
}
