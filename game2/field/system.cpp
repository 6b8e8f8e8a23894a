/*
 * Brings the console up in a fixed order and describes the title to the top level.
 * InitializeSystem starts RPC and the CD, reboots the IOP, loads its modules and then runs the
 * engine's initialisers, which depend on those modules for sound, pads and memory cards.
 * Separately, the title pass table bundles the functions the title needs, among them the decoder
 * that splits an entry word into overlay and address.
 */
#include "game2/field/system.h"

#include "common/engine/cd_module.h"
#include "common/engine/dma.h"
#include "common/engine/memory.h"
#include "common/engine/menu.h"
#include "common/engine/movie_tiles.h"
#include "common/engine/task.h"
#include "common/menu/mod_record.h"
#include "game2/devtools/dev_entries.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/math.h"
#include "game2/engine/mc.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/title.h"
#include "game2/menu/file.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

extern "C" {
int mainParamArgc;
char **mainParamArgv;
}

namespace {

constexpr ps2addr WORK_START = 0xB00000;
const char IOP_IMAGE[] = "cdrom0:\\IOP\\IOPRP271.IMG;1";
// This memory ends at 0x1000000, where the title and game-end screens start their file buffers; a
// larger block would run into them.
constexpr ps2addr PACKET_BASE = 0xC00000;
constexpr u32 PACKET_BYTES = 0x400000;
constexpr f32 PACKET_SECOND_AREA_PERCENT = 50.0f;

// Argument blocks: strings, each with its NUL, ended by an empty one.
const char ADX_ARGS[] = "spucore=1\0";
// The literal's own closing NUL, after the last written one, is the empty string that ends the
// block.
const char KORG_ARGS[] = "vag=256\0key=256\0prg=64\0sbf=128\0seq=64\0ply=16\0";

struct BootModule {
  const char *name;
  const char *args;
};

const BootModule boot_modules[] = {
    {"sio2man", nullptr}, {"mcman", nullptr}, {"mcserv", nullptr},    {"padman", nullptr},
    {"cdvdstm", nullptr}, {"libsd", nullptr}, {"cri_adxi", ADX_ARGS}, {"korgivag", KORG_ARGS},
};

void set_resume(s32 resume) { gameWork.resume = (s16)resume; }
s32 load_overlay(s32 number) { return zglCdLoadOverlay(number); }

// The developer programs speak through the debug print, on while they run
// (the font's debug bit, which its flag writer never sets).
bool debug_print_on(void) {
  // The earlier state is returned so that debug_print_set can put it back.
  const bool was = pcFontState.flags & ZGL_FONT_DEBUG;
  pcFontState.flags |= ZGL_FONT_DEBUG;
  return was;
}
void debug_print_set(bool on) {
  if (on) {
    pcFontState.flags |= ZGL_FONT_DEBUG;
  } else {
    pcFontState.flags &= (u16)~ZGL_FONT_DEBUG;
  }
}

const TitlePass kTitlePass = {
    "main",         MAIN_TITLE_OVERLAY, Title,        (const void *)&Title, main_entry_decode,   load_overlay,
    zmodTakeAction, TitleGameInit,      MenuFileMain, set_resume,           nullptr,             &main_dev_programs(),
    debug_print_on, debug_print_set,
};

}  // namespace

// Undoes main_entry_word: overlay 2 at 0x08123456 is packed as 0x0A123456, and 0x0A - 8 gives 2
// again. The bias lets overlay numbers down to -8 fit the unsigned top byte.
void main_entry_decode(u32 word, s32 *overlay, u32 *address) {
  *overlay = (s32)(word >> 24) - (s32)MAIN_ENTRY_OVERLAY_BIAS;
  *address = MAIN_CODE_WINDOW | (word & MAIN_ENTRY_ADDRESS_MASK);
}

const TitlePass &main_title_pass(void) { return kTitlePass; }

extern "C" void InitializeSystem(void) {
  sceSifInitRpc(0);
  sceCdInit(0);
  pc_sif_reboot_iop(IOP_IMAGE);  // and its sync, each tried a frame at a time, with a bound
  // The reboot drops the IOP's side of these connections, so RPC and, below, the CD are started a
  // second time.
  sceSifInitRpc(0);
  sceSifInitIopHeap();
  sceSifLoadFileReset();
  sceCdInit(0);
  sceCdMmode(2);  // DVD media
  sceFsReset();
  for (const BootModule &m : boot_modules) {
    const s32 r = zglCdSifLoadModule(m.name, m.args);
    // The start goes on without it; what it serves says so when asked.
    if (r < 0) pc_log("main: IOP module %s did not load (%d)", m.name, (int)r);
  }
  WorkEnd = WORK_START;

  zglCdInitial();
  soundDriverInit();
  zglPadInitial();
  zglMcInitial();
  zglTaskInitial(nullptr, 0, nullptr);
  zglDmaInitial();
  zglIntrInit();
  zglGeometryInit();
  zglPacketInit(PACKET_BASE, PACKET_BYTES, PACKET_SECOND_AREA_PERCENT);
  zglRenderInit();
  zglFontInitial();
  zglMovieInit();
  zglMenuInitial();
}
