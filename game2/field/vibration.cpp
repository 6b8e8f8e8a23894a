// Stand-in until the vibration is built.
#include "game2/field/vibration.h"

#include "platform/console/log.h"

extern "C" {
void VibrationEngine(void) { PC_STUB("field", "VibrationEngine"); }
}
