// The program entry of zorvanel2: the console side brought up, the engine's
// devices, the system sound bank, the logos once, then the title loop for
// the rest of the run, all on the host main thread. Memory card 1's saves
// are listed once at the start.
#include <cstdio>

#include "common/field/boot_hooks.h"
#include "common/field/title_pass.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/mc.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/system.h"
#include "game2/field/title.h"
#include "game2/render/fade.h"
#include "platform/console/log.h"

namespace {

constexpr s32 SYSTEM_BANK_SLOT = 1;
constexpr s32 SYSTEM_BANK_BYTES = 20480;

// Card 1's save folders listed, stepped until the listing is in (each card
// call ends at once here; a bound all the same), and said.
void list_card_saves() {
  alignas(64) static u8 listing[8192];
  s32 entries = 0;
  const s32 args[4] = {-1, (s32)(uintptr_t)listing, 0, 0};
  zglMcRequest(0, ZGL_MC_TEST, args, &entries);
  for (int i = 0; i < 16 && listing[ZGL_MC_LISTING] != 1; ++i) zglMcMain();
  char numbers[3 * 100 + 1] = "";
  size_t n = 0;
  for (int i = 0; i < 100; ++i)
    if (listing[ZGL_MC_LISTING] == 1 && listing[i] == 1) n += (size_t)snprintf(numbers + n, sizeof numbers - n, " %02d", i);
  if (n)
    pc_log("main: memory card 1 holds saves%s (newest %02d)", numbers, listing[ZGL_MC_NEWEST]);
  else
    pc_log("main: memory card 1 holds no saves (%d entries)", entries);
}

// The start's fade to white and back over the clear colour, each said at
// its start, half way and end.
constexpr s32 BOOT_FADE_FRAMES = 30;
void boot_fade(const char *what, void (*start)(s32 frames)) {
  start(BOOT_FADE_FRAMES);
  pc_log("main: fade %s starts", what);
  for (s32 f = 1; fade_hook_running(); ++f) {
    zglSleep();
    if (f == BOOT_FADE_FRAMES / 2) pc_log("main: fade %s half way", what);
  }
  pc_log("main: fade %s ends", what);
}

}  // namespace

int main(int argc, char **argv) {
  mainParamArgc = argc;
  mainParamArgv = argv;
  BootDisplay();
  InitializeSystem();
  list_card_saves();

  zglCdOpenDevice();
  zglRenderAndMovieInit();
  zglRenderFrame();
  zglCdControlThread();
  zglStudioSetup();
  // Until the field camera comes, studio 0's main camera is the free travel
  // camera on both pads (R1 and R2 zoom, the sticks fly it).
  sCamera *travel = zglStudioGetCamera2(0);
  travel->travelMode = 2;
  zglCameraSetPadPort(travel, 0);
  zglStudioUpdate();
  zglRenderDispOn();
  fadeSetColor(255, 255, 255);
  boot_fade("out", fadeStartOut);
  boot_fade("in", fadeStartIn);

  const s32 bank = seBankLoad(SYSTEM_BANK_SLOT, "SYS_SE", SYSTEM_BANK_BYTES);
  pc_log("main: system sound bank SYS_SE in slot %d: %d", (int)SYSTEM_BANK_SLOT, (int)bank);

  zglCdLoadOverlay(MAIN_TITLE_OVERLAY);
  LogoFirst();
  for (;;) title_pass(main_title_pass());
}
