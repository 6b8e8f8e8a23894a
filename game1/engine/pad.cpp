// Least form of the pad layer until it lands: the records only.
#include "game1/engine/pad.h"

extern "C" {
sPadData PadData[2];
}
