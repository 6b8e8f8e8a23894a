// zorvanel2's disc pieces: every object the build leaves empty for the fill,
// where on the disc its bytes are, and their digests. The release disc's
// places of the renderer's microprogram images and size records are not
// known, nor those of the water microprogram's stream and length record,
// nor those of the effect microprogram's image and size record:
// their rows name the pieces, so that a synthetic disc's tables file can
// place them; on any other disc they stay empty.
#include "game2/effect/draw_list.h"
#include "game2/engine/water_feed.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/program.h"

namespace {

const char boot_file[] = "SLUS_972.05";

#define PC_NAMED_PIECE(object) {object, boot_file, PC_RF_NO_OFFSET, sizeof object, 0, #object}

const pc_retail_fill_row pc_retail_fills[] = {
    PC_NAMED_PIECE(zglBreakUpMicrocodeProgram),
    PC_NAMED_PIECE(zglBreakUpMicrocodeSize),
    PC_NAMED_PIECE(zglMode3MicrocodeProgram),
    PC_NAMED_PIECE(zglMode3MicrocodeSize),
    PC_NAMED_PIECE(zglMode4MicrocodeProgram),
    PC_NAMED_PIECE(zglMode4MicrocodeSize),
    PC_NAMED_PIECE(zglPlainMicrocodeProgram),
    PC_NAMED_PIECE(zglPlainMicrocodeSize),
    PC_NAMED_PIECE(zglVertexColorMicrocodeProgram),
    PC_NAMED_PIECE(zglVertexColorMicrocodeSize),
    PC_NAMED_PIECE(zglWaterPacketEntries),
    PC_NAMED_PIECE(zglWaterPacketQuadwords),
    PC_NAMED_PIECE(svEffectMicrocodeData),
    PC_NAMED_PIECE(svEffectMicrocodeQuadwords),
    {nullptr, nullptr, 0, 0, 0},
};

#undef PC_NAMED_PIECE

}  // namespace

extern "C" void pc_retail_fill(void) { pc_retail_fill_rows(pc_retail_fills); }

extern "C" const pc_retail_fill_row *pc_retail_fill_table(void) { return pc_retail_fills; }
