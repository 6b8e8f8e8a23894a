// zorvanel2's disc pieces: every object the build leaves empty for the fill,
// where on the disc its bytes are, and their digests. The second game's code
// that needs pieces is not part of the build yet: the table holds only its end.
#include "platform/console/program.h"

namespace {

const pc_retail_fill_row pc_retail_fills[] = {
    {nullptr, nullptr, 0, 0, 0},
};

}  // namespace

extern "C" void pc_retail_fill(void) { pc_retail_fill_rows(pc_retail_fills); }

extern "C" const pc_retail_fill_row *pc_retail_fill_table(void) { return pc_retail_fills; }
