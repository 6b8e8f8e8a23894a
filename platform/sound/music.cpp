// Least form until replacement music lands: noting a file does nothing.
// Weak, so the real one replaces it without touching the callers.
#include "platform/sound/music.h"

#include "platform/core/log.h"

extern "C" __attribute__((weak)) void pc_audio_note_file(const char *, const void *) {
  PC_STUB("music", "pc_audio_note_file");
}
