#include "game1/field/vibration.h"

#include "platform/console/services.h"

extern "C" {
void Vibration_Stop(void) { PC_STUB("field", "Vibration_Stop"); }
void Vibration_Set_Weak(s32) { PC_STUB("field", "Vibration_Set_Weak"); }
}
