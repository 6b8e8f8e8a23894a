// The program entry: the console's boot calls, the IOP modules, the engine's
// initialisers in their fixed order, then the game threads and their
// rotation, which never returns.
#include "common/field/boot_hooks.h"
#include "game1/engine/cd.h"
#include "common/engine/dma.h"
#include "game1/engine/font.h"
#include "game1/engine/mc.h"
#include "common/engine/menu.h"
#include "game1/engine/movie.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "common/engine/task.h"
#include "game1/engine/thread.h"
#include "game1/field/main_param.h"
#include "platform/console/cdvd.h"
#include "platform/console/fileio.h"
#include "platform/console/log.h"
#include "platform/console/sif.h"

namespace {

// Boots in layers that each rest on the one before: RPC and disc access, an IOP reboot from the
// disc's own image, the modules loaded into it, then the engine. The command line is stored before
// all of this. The modules load in array order; sio2man stands ahead of mcman and padman because
// both reach their devices through it.
const char *const boot_modules[] = {"sio2man", "mcman", "mcserv", "padman", "libsd", "tsd", "rtsd"};

}  // namespace

int main(int argc, char **argv) {
  main_param_argc = argc;
  main_param_argv = argv;
  pc_log("main: %d argument(s)", argc - 1);
  BootDisplay();

  sceSifInitRpc(0);
  sceCdInit(0);
  pc_sif_reboot_iop("cdrom0:\\IOP\\IOPRP24D.IMG;1");
  // The reboot drops the RPC bindings and whatever ran on the IOP, so RPC, the IOP heap, the
  // loader, the disc and the file system are set up anew before the first module loads.
  sceSifInitRpc(0);
  sceSifInitIopHeap();
  sceSifLoadFileReset();
  sceCdInit(0);
  sceCdMmode(2);
  sceFsReset();

  for (const char *name : boot_modules) zglCdSifLoadModule(name, nullptr);
  sceCdPOffCallback(zglCdPowerOffCB, nullptr);

  WorkEnd = ZGL_WORK_START;
  zglSoundInitial();
  zglCdInitial();
  zglPadInitial();
  zglMcInitial();
  zglTaskInitial(nullptr, 0, nullptr);
  zglDmaInitial();
  zglGeometryInit();
  zglPacketInit();
  zglRenderInit();
  zglFontInitial();
  zglMovieInit();
  zglMenuInitial();

  zglThreadInitial();
  zglThreadRotate();
}
