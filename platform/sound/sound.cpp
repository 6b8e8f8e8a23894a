/*
 * Wires the SPU2 output to its users at start-up: the IOP's audio hooks, the replacement music
 * mixer and the driver's per-block poll.
 */
#include "platform/sound/sound.h"

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/music.h"
#include "platform/sound/spu2.h"

void pc_sound_init(void) {
  static const IopAudioHooks hooks = {pc_spu2_open, pc_spu2_wanted, pc_spu2_run, pc_spu2_interrupt_pending,
                                      pc_spu2_interrupts};
  iop_set_audio_hooks(&hooks);
  pc_music_init();
  spu2_set_block_poll(tsd_block_poll);
}
