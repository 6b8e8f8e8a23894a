// The program entry of zorvanel2: the console side brought up, the engine's
// devices, the system sound bank, the logos once, then the title loop for
// the rest of the run, all on the host main thread.
#include "common/field/boot_hooks.h"
#include "common/field/title_pass.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/system.h"
#include "game2/field/title.h"
#include "platform/console/log.h"

namespace {

constexpr s32 SYSTEM_BANK_SLOT = 1;
constexpr s32 SYSTEM_BANK_BYTES = 20480;

}  // namespace

int main(int argc, char **argv) {
  mainParamArgc = argc;
  mainParamArgv = argv;
  BootDisplay();
  InitializeSystem();

  zglCdOpenDevice();
  zglRenderAndMovieInit();
  zglRenderFrame();
  zglCdControlThread();
  zglStudioSetup();
  zglStudioUpdate();
  zglRenderDispOn();

  const s32 bank = seBankLoad(SYSTEM_BANK_SLOT, "SYS_SE", SYSTEM_BANK_BYTES);
  pc_log("main: system sound bank SYS_SE in slot %d: %d", (int)SYSTEM_BANK_SLOT, (int)bank);

  zglCdLoadOverlay(MAIN_TITLE_OVERLAY);
  LogoFirst();
  for (;;) title_pass(main_title_pass());
}
