// Output control. Volumes are written to the SPU2 only from the tick's
// common control (every second tick); reverb settings go to the chip's
// effect attributes, which it stores without rendering them.
#include "platform/sound/driver/tsd_output.h"

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/libsd.h"

namespace {

// Keeps the output state in the shared work block and passes it on to the sound chip. Volume
// setters store a value or start a fade and set dirty bits; the common control advances the fades,
// derives the left and right values for the current mode and writes the master volume. Reverb
// settings go to the chip at once, through a read, change and write of the effect attributes. A
// change of reverb type leaves the depth at zero until the enable call writes the stored one.
constexpr u16 CORE_ATTR_OUTPUT = 10;
constexpr u16 OUTPUT_ATTR = 0x880;
constexpr u16 MIX_INPUT_BITS = 0x30;
constexpr u16 EFFECT_END = 0x1D00;
constexpr u16 PHASE_NORMAL = 0x7FFF, PHASE_INVERTED = 0x8001;

TsdWork &w = iop_TsdWork;
TsdOutput &out = iop_TsdWork.output;

bool core_ok(s32 core) { return core == 0 || core == 1; }

void master_sides() { iop_TsdSetVolumeRec(out.master, &out.master_l, 0); }
void cd_sides() { iop_TsdSetVolumeRec(out.cd, &out.cd_l, 0); }

// A fade of a 16-bit volume over `ticks` common-control steps.
void fade_to(TsdFade &f, s32 volume, s32 ticks) {
  f.target = volume * 65536;
  f.remaining = (u32)ticks;
  // The difference is taken in 1/256 units because in full 16.16 it could overflow 32 bits. From 0
  // to 100 in 3 ticks: 25600 / 3 = 8533, times 256 is a step of 2184448. Ticks must be above zero;
  // the callers handle the rest as an immediate change.
  f.step = ((volume * 256 - f.value / 256) / ticks) * 256;
}

void write_attr(s32 core, s16 left, s16 right) {
  const TsdReverb &r = out.reverb[core];
  IopSdEffectAttr a{};
  // Read first, so that attribute fields not set below keep their values.
  iop_sceSdGetEffectAttr(core, &a);
  a.core = (u16)core;
  a.mode = r.type;
  a.depth_l = left;
  a.depth_r = right;
  a.delay = r.delay;
  a.feedback = r.feedback;
  iop_sceSdSetEffectAttr(core, &a);
}

}  // namespace

extern "C" {

void iop_TsdInitOutputControl(void) {
  out.spare[0] = out.spare[1] = 0;
  out.dirty = 12;
  out.sequence_volume = 127;
  out.effect_volume = 127;
  // The mode must be set before the volume calls below, which derive the two sides from it.
  out.mode = 1;
  out.master_fade = TsdFade{};
  out.cd_fade = TsdFade{};
  iop_TsdSetSpuVolume(0x3FFF, 0);
  iop_TsdSetCDVolume(0, 0);
  iop_TsdSetCDMixingReverb(0, 1);
  iop_sceSdSetCoreAttr(CORE_ATTR_OUTPUT, OUTPUT_ATTR);
  for (u16 core = 0; core < 2; ++core)
    iop_sceSdSetParam(SD_P_MMIX | core, (u16)(iop_sceSdGetParam(SD_P_MMIX | core) & ~MIX_INPUT_BITS));
}

void iop_TsdSetVolumeRec(s32 value, s16 *pair, s32 side) {
  pair[0] = pair[1] = (s16)value;
  // With value 100 and side 0, mode 2 gives -100, 100 and mode 3 gives 100, -100; side 1 swaps
  // them. Modes 0 and 1 leave both sides equal. The master uses side 0 and the reverb side 1, so
  // in the wide modes their inverted sides are opposite.
  if (out.mode == 2) pair[side ? 1 : 0] = (s16)-value;
  if (out.mode == 3) pair[side ? 0 : 1] = (s16)-value;
}

void iop_TsdCheckWideMode(void) {
  master_sides();
  out.cd_l = out.cd_r = out.cd;
  for (TsdReverb &r : out.reverb) {
    s16 pair[2];
    iop_TsdSetVolumeRec(r.depth, pair, 1);
    r.depth_l = pair[0];
    r.depth_r = pair[1];
  }
  out.dirty |= TSD_OUT_MASTER;
}

void iop_TsdSetOutputMode(s32 mode) {
  if (mode < 0 || mode > 3) {
    iop_printf("Tsd output mode %d refused: modes are 0 to 3\n", mode);
    return;
  }
  // Stored first, because the refresh below reads it; the depths are sent only after that refresh
  // has recomputed them.
  out.mode = (u8)mode;
  iop_TsdCheckWideMode();
  for (s32 core = 0; core < 2; ++core)
    iop_TsdSetReverbModeDepth(core, out.reverb[core].depth_l, out.reverb[core].depth_r);
  // Voice volumes depend on the mode as well, so sequences with a device are told to work theirs
  // out again.
  for (TsdSequence *q = w.sequences; q; q = q->next)
    if (q->device) iop_TsdSetChannelAllVoiceEvent(q->device, TSD_EV_VOLUME);
  const u16 phase = mode >= 2 ? PHASE_INVERTED : PHASE_NORMAL;
  iop_sceSdSetParam(SD_P_AVOLL | 1, PHASE_NORMAL);
  iop_sceSdSetParam(SD_P_AVOLR | 1, phase);
}

void iop_TsdSetSpuVolume(s32 volume, s32 ticks) {
  if (ticks <= 0) {
    out.master = (s16)volume;
    // Value and target both become the new volume with no steps left. This cancels a running fade
    // and gives the next one its starting point.
    out.master_fade = TsdFade{volume * 65536, 0, volume * 65536, 0};
    master_sides();
    out.dirty |= TSD_OUT_MASTER;
  } else if (volume != out.master) {
    fade_to(out.master_fade, volume, ticks);
  }
}

void iop_TsdSetCDVolume(s32 volume, s32 ticks) {
  if (ticks <= 0) {
    out.cd = (s16)volume;
    out.cd_fade = TsdFade{volume * 65536, 0, volume * 65536, 0};
    out.cd_l = out.cd_r = (s16)volume;
    out.dirty |= TSD_OUT_CD;
  } else if (volume != out.cd) {
    fade_to(out.cd_fade, volume, ticks);
  }
}

void iop_TsdSetCDMixingReverb(u32 level, u32 reverb) {
  out.cd_mix_level = level;
  out.cd_mix_reverb = reverb;
  out.dirty |= TSD_OUT_CD_MIX;
}

void iop_TsdSetGroupOutputVolume(s32 volume, s32 group) {
  for (TsdSequence *q = w.sequences; q; q = q->next) {
    if (q->group != group) continue;
    // Stored even when the sequence has no device.
    q->output_volume = (u8)volume;
    if (q->device) iop_TsdSetMidiDeviceOutputVolume(q->device, volume);
  }
}

void iop_TsdSetSequenceOutputVolume(s32 volume) {
  out.sequence_volume = (u8)volume;
  iop_TsdSetGroupOutputVolume(volume, 0);
}

void iop_TsdSetEffectOutputVolume(s32 volume) {
  out.effect_volume = (u8)volume;
  iop_TsdSetGroupOutputVolume(volume, 1);
}

void iop_TsdSetMasterVolume(s32 left, s32 right) {
  for (u16 core = 0; core < 2; ++core) {
    iop_sceSdSetParam(SD_P_MVOLL | core, (u16)left);
    iop_sceSdSetParam(SD_P_MVOLR | core, (u16)right);
  }
}

void iop_TsdCommonControl(TsdWork *work) {
  TsdOutput &o = work->output;
  // The side helpers work on the global output block, so the work passed in must be the driver's
  // own.
  if (o.master_fade.remaining) {
    o.master = (s16)(iop_TsdCalculateModulate(&o.master_fade) >> 16);
    master_sides();
    o.dirty |= TSD_OUT_MASTER;
  }
  if (o.cd_fade.remaining) {
    o.cd = (s16)(iop_TsdCalculateModulate(&o.cd_fade) >> 16);
    cd_sides();
    o.dirty |= TSD_OUT_CD;
  }
  if (o.dirty & TSD_OUT_MASTER) iop_TsdSetMasterVolume(o.master_l, o.master_r);
  o.dirty = 0;
}

void iop_TsdSetReverb(s32 core, s32 on) {
  if (core_ok(core)) iop_sceSdSetCoreAttr((u16)(core | SD_C_EFFECT_ENABLE), on ? 1 : 0);
}

s32 iop_TsdSetReverbParameter(s32 word, s32 depth, s32 delay, s32 feedback) {
  // A word of -2 means no change. Otherwise 0x105 is core 1, type 5; other negative words give a
  // negative core and are refused.
  if (word == -2) return 0;
  const s32 core = word >> 8, type = word & 0xFF;
  if (!core_ok(core) || type >= (s32)TSD_REVERB_TYPES) {
    iop_printf("Tsd reverb word 0x%x refused: core 0 or 1, type 0 to 9\n", (u32)word);
    return 0;
  }
  IopSdEffectAttr current{};
  iop_sceSdGetEffectAttr(core, &current);
  TsdReverb &r = out.reverb[core];
  if (type == 0) depth = delay = feedback = 0;
  // Compared before the stored type is overwritten. Type 0 never counts as the same, so it takes
  // the clearing path each time.
  const bool same = type != 0 && type == r.type;
  r.type = (u8)type;
  r.delay = (u8)delay;
  r.feedback = (u8)feedback;
  r.depth = (s16)depth;
  if (same) {
    // Turns the depth just stored into its left and right values, which the write below needs.
    iop_TsdCheckWideMode();
    write_attr(core, r.depth_l, r.depth_r);
    return 0;
  }
  iop_sceSdSetAddr((u16)(EFFECT_END | core), r.area_end - 1);
  iop_TsdCheckWideMode();
  write_attr(core, 0, 0);  // silent while the area is cleared
  iop_sceSdClearEffectWorkArea(core, 0, type);
  // Tells the caller that a clear was started; the depth stays zero until
  // iop_TsdEnableReverbParam.
  return 1;
}

void iop_TsdEnableReverbParam(s32 core) {
  if (core_ok(core)) write_attr(core, out.reverb[core].depth_l, out.reverb[core].depth_r);
}

void iop_TsdSetReverbModeDepth(s32 core, s32 left, s32 right) {
  if (!core_ok(core)) return;
  IopSdEffectAttr a{};
  iop_sceSdGetEffectAttr(core, &a);
  // Only the chip's attributes change. The stored depths stay, and the next write from them
  // replaces these values.
  a.depth_l = (s16)left;
  a.depth_r = (s16)right;
  iop_sceSdSetEffectAttr(core, &a);
}

s32 iop_TsdReverbClearCompleted(s32 core) {
  (void)core;
  // The second argument, 1, waits for the transfer to end before the flag is read.
  iop_sceSdVoiceTransStatus(0, 1);
  return (s32)w.reverb_cleared;
}

void iop_TsdSetAudioAttenuator(s32 value) { (void)value; }
void iop_TsdSetStreamVolume(s32 value) { (void)value; }
void iop_TsdSetReverbModeType(s32 core, s32 type) {
  (void)core;
  (void)type;
}
void iop_TsdSetReverbModeDelayTime(s32 core, s32 delay) {
  (void)core;
  (void)delay;
}
void iop_TsdSetReverbModeFeedback(s32 core, s32 feedback) {
  (void)core;
  (void)feedback;
}
void iop_TsdReverbClear(s32 core) { (void)core; }
void iop_TsdReverbClearCallback(s32 core) { (void)core; }

}  // extern "C"
