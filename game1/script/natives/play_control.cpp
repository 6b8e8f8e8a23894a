#include "game1/script/natives/play_control.h"

extern "C" {
sPlayControl playControl;
}
