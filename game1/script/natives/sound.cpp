// zorv/Sound and zorv/Movie: the scripts' music, effects and streams
// through the engine's sound layer, and the in-map movie layer of the field.
// Both build file names from numbers and convert units; nothing more.
#include <cstdio>
#include <cstring>

#include "game1/engine/sound.h"
#include "game1/field/movie.h"
#include "game1/script/natives/natives.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

constexpr s32 kStereoFrom = 1000000;
constexpr s32 kRateUnit = 48000, kPitchUnit = 4096;
constexpr size_t kDigitsAt = sizeof "data\\movie\\full\\mv" - 1;

struct MovieState {
  char name[sizeof "data\\movie\\full\\mv0000.ipu"] = "data\\movie\\full\\mv0000.ipu";
};
MovieState ms;

// The Movie object's own field (not a subclass's): its bytes, or null.
u8 *movie_field(u32 object, const char *name, u32 size) {
  void *o = (void *)(uintptr_t)object;
  if (!classJava_zorv_Movie || !JNI_isInstanceOf(o, classJava_zorv_Movie)) return nullptr;
  ScriptField *f = lookupClassField(classJava_zorv_Movie, loadConstString(name, (int)strlen(name)), 0);
  if (!f || !jvm_object_holds(o, f->value + size)) return nullptr;
  return (u8 *)o + f->value;
}

}  // namespace

extern "C" {

// ---- zorv/Sound

void Java_zorv_Sound_sequencePlay__I(ScriptThread *, u32 *args, u32 *) { zglSoundSequenceNormal((s32)args[0]); }

void Java_zorv_Sound_sequencePlay__II(ScriptThread *, u32 *args, u32 *) {
  zglSoundSequenceNormal2((s32)args[0], (s32)args[1]);
}

void Java_zorv_Sound_sequenceStop__I(ScriptThread *, u32 *args, u32 *) { zglSoundSequenceFadeOut((s32)args[0]); }

void Java_zorv_Sound_sequenceStop__II(ScriptThread *, u32 *args, u32 *) {
  zglSoundSequenceFadeOut2((s32)args[0], (s32)args[1]);
}

void Java_zorv_Sound_effectPlay__III(ScriptThread *, u32 *args, u32 *) {
  zglSoundEffectParamID((s32)args[0], (s32)args[1], (s32)args[2], 0);
}

void Java_zorv_Sound_effectStop__I(ScriptThread *, u32 *args, u32 *) { zglSoundEffectStopID((s32)args[0], 0); }

void Java_zorv_Sound_streamPlay__IIII(ScriptThread *, u32 *args, u32 *) {
  const s32 number = (s32)args[0], rate = (s32)args[1];
  const bool stereo = number / kStereoFrom != 0;
  // The modulo of a negative number is negative: its digits are those of its size.
  const s32 digits = number % kStereoFrom;
  char name[268];
  snprintf(name, sizeof name, "data\\sound\\vda\\s%06d.%s", digits < 0 ? -digits : digits, stereo ? "vds" : "vdm");
  if (pc_timing_log_on()) pc_log("stream: %s (%s)", name, stereo ? "stereo" : "mono");
  const s32 pitch = (s32)((s64)rate * kPitchUnit / kRateUnit);
  zglSoundStreamStop(0);
  if (stereo)
    zglSoundStreamOpenVagStereoParam(0, name, pitch, (s32)args[2]);
  else
    zglSoundStreamOpenVagMultiParam(0, name, pitch, (s32)args[2], (s32)args[3]);
}

// ---- zorv/Movie

void Java_zorv_Movie_init__I(ScriptThread *, u32 *args, u32 *) { GameMovieInit(args[1] * 1024u); }

void Java_zorv_Movie_start__I(ScriptThread *, u32 *args, u32 *) {
  // A negative number names the movie of its size.
  const s32 number = (s32)args[1];
  const u32 digits = (u32)(number < 0 ? -(s64)number : number) % 10000u;
  char four[5];
  snprintf(four, sizeof four, "%04u", digits);
  memcpy(ms.name + kDigitsAt, four, 4);
  GameMoviePlay(ms.name);
}

void Java_zorv_Movie_stop__(ScriptThread *, u32 *, u32 *) { GameMovieStop(); }

void Java_zorv_Movie_update__(ScriptThread *, u32 *args, u32 *) {
  if (u8 *frame = movie_field(args[0], "frame", 4)) {
    const s32 v = GameMovieFrame;
    memcpy(frame, &v, 4);
  }
  if (const u8 *transparent = movie_field(args[0], "transparent", 1)) GameMovieTransparent = *transparent;
  if (const u8 *alpha = movie_field(args[0], "alpha", 1)) GameMovieAlpha = *alpha;
}

}  // extern "C"
