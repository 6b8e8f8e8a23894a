// zorvanel1's disc pieces: every object the build leaves empty for the fill,
// where on the disc its bytes are, and their digests.
#include "game1/engine/scalar.h"
#include "game1/nml/nml_microcode.h"
#include "platform/console/program.h"

// Pieces defined here for the tools that link the fill without the game: the
// script machine's scene observer's name and the Tech page's LW and HI SPEED
// value texts (the page holds weak stand-ins for programs without the fill).
extern "C" {
char scriptSceneStartName[8];
char speedLimitedValue[8];
char speedUnlimitedValue[8];
}

namespace {

const char boot_file[] = "SLUS_971.03";

// The digests follow from the release disc's boot file, which this build was
// not made with: 0 = not known yet (the piece is read, its length checked).
const pc_retail_fill_row pc_retail_fills[] = {
    {D_004ADE80, boot_file, 0x2AEE80, 1824, 0},
    {PacketDataNewVu1AddEnvMicroCode, boot_file, 0x2BA710, 15744, 0},
    {PacketDataNewVu1AddMicroCode, boot_file, 0x2B7F80, 10112, 0},
    {PacketDataNewVu1DropMicroCode, boot_file, 0x2BE4A0, 3552, 0},
    {PacketDataNewVu1EnvMicroCode, boot_file, 0x2B29F0, 15024, 0},
    {PacketDataNewVu1MicroCode, boot_file, 0x2AF5B0, 9360, 0},
    {PacketDataNewVu1ProMicroCode, boot_file, 0x2B64B0, 6848, 0},
    {PacketDataNewVu1TexEnvMicroCode, boot_file, 0x2B1A50, 3984, 0},
    {PacketSizeNewVu1AddEnvMicroCode, boot_file, 0x2BA700, 16, 0},
    {PacketSizeNewVu1AddMicroCode, boot_file, 0x2B7F70, 16, 0},
    {PacketSizeNewVu1DropMicroCode, boot_file, 0x2BE490, 16, 0},
    {PacketSizeNewVu1EnvMicroCode, boot_file, 0x2B29E0, 16, 0},
    {PacketSizeNewVu1MicroCode, boot_file, 0x2AF5A0, 16, 0},
    {PacketSizeNewVu1ProMicroCode, boot_file, 0x2B64A0, 16, 0},
    {PacketSizeNewVu1TexEnvMicroCode, boot_file, 0x2B1A40, 16, 0},
    {scriptSceneStartName, boot_file, 0x2DB490, 8, 0},
    {speedLimitedValue, boot_file, 0x2DC3B0, 8, 0},
    {speedUnlimitedValue, boot_file, 0x2DC3A8, 8, 0},
    {nullptr, nullptr, 0, 0, 0},
};

}  // namespace

extern "C" void pc_retail_fill(void) { pc_retail_fill_rows(pc_retail_fills); }

extern "C" const pc_retail_fill_row *pc_retail_fill_table(void) { return pc_retail_fills; }
