// Until the game camera is built the studios' own cameras stay as set up.
#include "game2/field/camera.h"

#include "platform/console/log.h"

extern "C" {
void GameCameraReset(void) { PC_STUB("field", "GameCameraReset: no game camera yet"); }
void cameraUpdateFrame(void) { PC_STUB("field", "cameraUpdateFrame: no game camera yet"); }
void GameCameraStateSave(void) { PC_STUB("field", "GameCameraStateSave: no game camera yet"); }
void GameCameraStateRestore(void) { PC_STUB("field", "GameCameraStateRestore: no game camera yet"); }
}
