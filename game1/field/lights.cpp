#include "game1/field/lights.h"

extern "C" {
sLightSet GameIdLight[FIELD_LIGHT_SETS];
}
