// Least form until replacement music lands: noting a file or a stream does
// nothing, nothing is replaced, and each call says once that it was made.
// The notes are weak, so the real ones replace them without touching the
// callers.
#include "platform/sound/music.h"

#include "platform/core/log.h"

extern "C" {

__attribute__((weak)) void pc_audio_note_file(const char *, const void *) {
  PC_STUB("music", "pc_audio_note_file");
}

__attribute__((weak)) void pc_audio_note_stream(const char *) { PC_STUB("music", "pc_audio_note_stream"); }

s32 iop_pc_music_added(s32 id, const void *data) {
  PC_STUB("music", "iop_pc_music_added");
  (void)id;
  (void)data;
  return 0;
}

void iop_pc_music_start(s32 id) {
  PC_STUB("music", "iop_pc_music_start");
  (void)id;
}

void iop_pc_music_disposed(s32 id) {
  PC_STUB("music", "iop_pc_music_disposed");
  (void)id;
}

s32 iop_pc_music_replaced(s32 id) {
  PC_STUB("music", "iop_pc_music_replaced");
  (void)id;
  return 0;
}

void iop_pc_music_state(s32 key, s32 playing, s32 gain) {
  PC_STUB("music", "iop_pc_music_state");
  (void)key;
  (void)playing;
  (void)gain;
}

}  // extern "C"
