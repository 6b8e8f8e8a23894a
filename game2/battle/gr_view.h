// What the battle's shared 2D writers (common/battle/gr.h) read of this
// program's view: the render state's flip and display bases, camera 0 of
// the current studio.
#pragma once
#include "common/battle/gr.h"

extern const GrViewBinding grView;
