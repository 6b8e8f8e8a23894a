// The least program entry of zorvanel2: the console calls of the system
// start-up (RPC and CD, the IOP reboot, the eight IOP modules), the work
// memory, the engine's initialisers built so far (the sound front end binds
// the sound module), the disc's file device, then the engine's frame step
// until the program is ended, telling port 0's buttons as they change. The
// other initialisers, the logos and the title loop come in when they are
// built.
#include "common/engine/cd_module.h"
#include "common/engine/memory.h"
#include "common/engine/menu.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"
#include "platform/console/types.h"

extern "C" {
int mainParamArgc;
char **mainParamArgv;
void BootDisplay(void) {}
}

namespace {

constexpr ps2addr WORK_START = 0xB00000;
const char IOP_IMAGE[] = "cdrom0:\\IOP\\IOPRP271.IMG;1";
constexpr u32 FRAME_LOG_EVERY = 60;
constexpr ps2addr PACKET_BASE = 0xC00000;
constexpr u32 PACKET_BYTES = 0x400000;
constexpr u32 CLEAR_COLOUR = 0x80603018;  // a dark blue until the logos draw
// The line the font draws each frame until the logos come: full-width
// proportional glyphs, on top of everything.
const char FONT_LINE[] = "$han1;$prop1;Hello from the second game";
constexpr s32 FONT_LINE_X = 40, FONT_LINE_Y = 200;
// The packed file the start reads back: the read service and the unpacker
// on the user's disc, said in the log.
char FIRST_READ[] = "FOLDER\\PACKED.BIN";

// Argument blocks: strings, each with its NUL, ended by an empty one; the
// length counts up to the last string's NUL.
const char ADX_ARGS[] = "spucore=1\0";
const char KORG_ARGS[] = "vag=256\0key=256\0prg=64\0sbf=128\0seq=64\0ply=16\0";

struct BootModule {
  const char *name;
  const char *args;
};

const BootModule boot_modules[] = {
    {"sio2man", nullptr}, {"mcman", nullptr}, {"mcserv", nullptr},    {"padman", nullptr},
    {"cdvdstm", nullptr}, {"libsd", nullptr}, {"cri_adxi", ADX_ARGS}, {"korgivag", KORG_ARGS},
};

// Reads FIRST_READ to the work memory's end, unpacked, and says its size.
void read_first_file() {
  const s32 size = zglCdGetFileSize(FIRST_READ);
  if (size < 0) {
    pc_log("main: %s is not on the disc", FIRST_READ);
    return;
  }
  const s32 r = zglCdReadFile(FIRST_READ, (void *)(uintptr_t)((WorkEnd + 63) & ~63u), 0, ZGL_CD_SILENT_CALLBACK);
  pc_log("main: %s read: %d bytes unpacked, %d with its last sector", FIRST_READ, size, r);
}

}  // namespace

int main(int argc, char **argv) {
  mainParamArgc = argc;
  mainParamArgv = argv;
  BootDisplay();

  sceSifInitRpc(0);
  sceCdInit(0);
  pc_sif_reboot_iop(IOP_IMAGE);  // and its sync, each tried a frame at a time, with a bound
  sceSifInitRpc(0);
  sceSifInitIopHeap();
  sceSifLoadFileReset();
  sceCdInit(0);
  sceCdMmode(2);  // DVD media
  sceFsReset();
  for (const BootModule &m : boot_modules) zglCdSifLoadModule(m.name, m.args);
  WorkEnd = WORK_START;

  pc_log("main: zglCdInitial() = %d", zglCdInitial());
  soundDriverInit();
  pc_log("main: soundDriverInit: WorkEnd 0x%x", WorkEnd);
  zglPadInitial();
  pc_log("main: zglPadInitial");

  zglIntrInit();
  pc_log("main: zglIntrInit");
  zglPacketInit(PACKET_BASE, PACKET_BYTES, 50.0f);
  pc_log("main: zglPacketInit");
  zglRenderInit();
  pc_log("main: zglRenderInit");
  zglFontInitial();
  pc_log("main: zglFontInitial");
  zglMenuInitial();
  pc_log("main: zglMenuInitial");
  pc_log("main: zglCdOpenDevice() = %d", zglCdOpenDevice());
  zglRenderAndMovieInit();
  pc_log("main: zglRenderAndMovieInit");
  read_first_file();
  zglRenderClearColor(CLEAR_COLOUR);
  zglRenderDispOn();

  pc_log("main: each frame prints \"%s\"", FONT_LINE);
  u32 told = ~0u;
  for (u32 frame = 0;; ++frame) {
    if (frame % FRAME_LOG_EVERY == 0) pc_log("main: frame %u", frame);
    zglFontPrint(FONT_LINE_X, FONT_LINE_Y, 0xFFFFFFFFu, FONT_LINE);
    zglSleep();
    if (PadData[0].buttons != told) {
      told = PadData[0].buttons;
      pc_log("main: PadData port 0 buttons 0x%04x", told);
    }
  }
}
