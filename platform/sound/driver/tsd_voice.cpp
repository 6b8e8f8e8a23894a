// The voice family. Decisions never write registers: they set event and
// dirty bits, and the tick turns them into writes of what changed.
#include "platform/sound/driver/tsd_voice.h"

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/libsd.h"

namespace {

// 2^x for 0 <= x < 1, at compile time: the series of e^(x ln 2).
constexpr double exp2_fraction(double x) {
  // Multiplying by ln 2 turns the power of two into a power of e. As y stays below 0.7, the 31
  // terms added to the leading 1 shrink far below what the 16-bit rounding can show.
  const double y = x * 0.693147180559945309417;
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 32; ++k) {
    term *= y / k;
    sum += term;
  }
  return sum;
}

// One octave in steps of 1/256 semitone: 12 x 256 = 3,072 entries, from 8192 up to 16380, so each
// fits an s16. Other octaves come from shifting an entry right in iop_TsdNoteToPitch.
constexpr std::array<s16, 3072> make_pitch_table() {
  std::array<s16, 3072> t{};
  for (int i = 0; i < 3072; ++i) t[i] = (s16)(8192.0 * exp2_fraction(i / 3072.0) + 0.5);
  return t;
}

// Splits a note number into octave (high nibble) and semitone (low nibble), which spares the
// lookup a division: note 60 gives 0x50, note 116 gives 0x98.
constexpr std::array<u8, 117> make_key_table() {
  std::array<u8, 117> t{};
  for (int n = 0; n < 117; ++n) t[n] = (u8)((n / 12) * 16 + n % 12);
  return t;
}

constexpr u32 ALL_VOICES = 0xFFFFFF;
constexpr u16 CUTOFF_RELEASE = 0x66;  // exponential release, rate 6
// Also the gain of each side at the centre in pan_gains, so mono output is as loud per side as a
// centred voice.
constexpr s32 MONO_GAIN = 0x5A00;
constexpr s32 PAN_RIGHT = 0x7E00;
constexpr s32 PAN_CENTRE = 0x3F00;

TsdWork &w = iop_TsdWork;
void (*switch_tap)(u16 sw, u32 value);
// Voices taken out of the MIDI allocator's reach. iop_TsdGetKeyonVoice passes over an entry that
// is not TSD_OWNER_NONE when it picks a new voice.
TsdVoiceOwner owners[TSD_VOICES];

const char *owner_name(TsdVoiceOwner o) { return o == TSD_OWNER_SAMPLING ? "sampling" : "the VAG stream"; }

inline u16 voice_param(const TsdVoice &v, u32 reg) { return (u16)(reg | ((u32)v.voice << 1) | v.core); }
// Takes a voice number across both cores: 29 is voice 5 of core 1, which adds 5 x 2 + 1 = 0x0B to
// the register. The number must already have passed valid_voice.
inline u16 voice_param(s32 n, u32 reg) { return (u16)(reg | ((u32)(n % 24) << 1) | (u32)(n / 24)); }
inline bool valid_voice(s32 n) { return n >= 0 && n < TSD_VOICES; }
inline u32 voice_bit(const TsdVoice &v) { return 1u << v.voice; }

void write_switch(u16 sw, u32 value) {
  if (switch_tap) switch_tap(sw, value);
  iop_sceSdSetSwitch(sw, value);
}

// Gains out of 0x7F00 for a pan position (0 full left, 0x3F00 the centre,
// 0x7E00 full right); divisions round toward zero.
void pan_gains(s32 p, s32 &left, s32 &right) {
  // The two branches meet at the centre, where both sides get 0x5A00, about 0.71 of 0x7F00, which
  // keeps the loudness roughly even across a pan. The clamp makes positions beyond the ends count
  // as full left or right.
  const s32 c = p < 0 ? 0 : p > PAN_RIGHT ? PAN_RIGHT : p;
  if (p < PAN_CENTRE) {
    left = 0x7F00 - c * 0x2500 / PAN_CENTRE;
    right = c * MONO_GAIN / PAN_CENTRE;
  } else {
    left = (PAN_RIGHT - c) * MONO_GAIN / PAN_CENTRE;
    right = 0x7F00 - (PAN_RIGHT - c) * 0x2500 / PAN_CENTRE;
  }
}

void compute_volume(const TsdMidiDevice &d, const TsdChannel &c, TsdVoice &v, bool mono) {
  s32 x = tsd_mul(v.velocity_volume, c.volume) / 63;
  // An LFO value of 0x2000 takes away half the level and 0x4000 all of it; anything larger turns x
  // negative.
  x -= tsd_mul(x, v.lfo.volume) >> 14;
  x = x > 0x7FFF ? 0x7FFF : x < -0x7FFF ? -0x7FFF : x;
  x = tsd_mul(x, d.volume_factor >> 8) >> 23;
  s32 s = tsd_mul(x, x);
  // Squaring gives the volume its curve but loses the sign, so the sign is put back here.
  if (x < 0) s = -s;
  s32 left, right;
  if (mono) {
    left = right = tsd_mul(s, MONO_GAIN) >> 15;
  } else {
    // Positions are in 1/256 steps. With no offset, channel pan or LFO, a fader and voice pan that
    // add up to 191 give (191 - 128) x 256 = 0x3F00, the centre.
    const s32 p = tsd_add(tsd_add(d.pan_offset, c.pan) >> 8, v.lfo.pan) + (c.pan_fader + v.pan - 128) * 256;
    s32 gl, gr;
    pan_gains(p, gl, gr);
    left = tsd_mul(gl, s) >> 15;
    right = tsd_mul(gr, s) >> 15;
  }
  // Bit 15 of an SPU2 volume register selects sweep mode, so it must stay clear. A negative level
  // survives as a 15-bit two's complement value.
  v.vol_l = (u16)(left & 0x7FFF);
  v.vol_r = (u16)(right & 0x7FFF);
  v.dirty |= TSD_DIRTY_VOLUME;
}

void compute_pitch(const TsdMidiDevice &d, const TsdChannel &c, TsdVoice &v) {
  // The sum is in 1/256 semitones; offset and bend carry 16 more fraction bits, dropped only after
  // they are added together.
  const s32 note = (tsd_add(d.note_offset, c.bend) >> 16) + c.transpose + v.note + v.lfo.pitch;
  v.pitch = iop_TsdNoteToPitch((u16)note) & 0x3FFF;
  v.dirty |= TSD_DIRTY_PITCH;
}

// The voice's bit in a switch mask from one of its effect bits.
inline void set_switch_bit(u32 &mask, u32 bit, bool on) { mask = on ? mask | bit : mask & ~bit; }

// A read-modify-write of one voice register.
void modify(s32 n, u32 reg, u16 keep, u16 add) {
  // Works on the register alone and leaves the copy in w.voice as it was. `add` is not masked, so
  // a value too wide for its field spills into the neighbouring one.
  if (!valid_voice(n)) return;
  const u16 p = voice_param(n, reg);
  iop_sceSdSetParam(p, (u16)((iop_sceSdGetParam(p) & keep) | add));
}

}  // namespace

extern "C" {

const std::array<s16, 3072> iop_TsdAllPitchTable = make_pitch_table();
const std::array<u8, 117> iop_TsdAllKeyTable = make_key_table();

void iop_TsdInitVoiceManager(void) {
  // Both cores are silenced before the bookkeeping is wiped. The wipe also drops pending key bits,
  // claims and the voices' list links, so no channel may go on using its old voice list
  // afterwards.
  write_switch(SD_S_KOFF, ALL_VOICES);
  write_switch(SD_S_KOFF | 1, ALL_VOICES);
  for (TsdVoiceMasks &m : w.masks) m = TsdVoiceMasks{};
  for (TsdVoiceOwner &o : owners) o = TSD_OWNER_NONE;
  for (s32 n = 0; n < TSD_VOICES; ++n) {
    TsdVoice &v = w.voice[n];
    v = TsdVoice{};
    v.number = (u8)n;
    v.core = (u8)(n / 24);
    v.voice = (u8)(n % 24);
  }
}

TsdVoice *iop_TsdGetKeyonVoice(TsdChannel *channel, u32 lowest, u32 highest) {
  // Mono and fixed-voice channels keep the voice they have.
  if ((channel->voice_mode == TSD_MODE_MONO || channel->voice_mode == TSD_MODE_FIXED) && channel->voices)
    return channel->voices;
  if (lowest > highest) {
    tsd_note_oddity(TSD_ODD_EMPTY_RANGE, "Tsd voice range %u to %u holds no voice", lowest, highest);
    return nullptr;
  }
  // Key words compare as priority (bits 16 up), then key state (bits 8 to 15), then envelope (bits
  // 0 to 7). A voice sounding at the requester's own priority is therefore not below the
  // threshold.
  u32 threshold = ((u32)channel->priority << 16) + TSD_KEY_SOUNDING;
  u32 pick;
  if (channel->voice_mode == TSD_MODE_FIXED) {
    // A fixed channel gets the voice numbered `lowest` or nothing; there is no search and no
    // fallback.
    if (lowest >= TSD_VOICES || owners[lowest] || w.voice[lowest].key_word >= threshold) return nullptr;
    pick = lowest;
  } else {
    // The first free voice, else the weakest by the packed key word; when
    // none is weaker than the requester, the highest voice all the same.
    pick = highest;
    const u32 end = highest < TSD_VOICES ? highest : TSD_VOICES - 1;
    for (u32 n = lowest; n <= end; ++n) {
      if (owners[n]) continue;
      const u32 key = w.voice[n].key_word;
      // Each pick lowers the threshold to its own key, so among equal keys the lowest voice number
      // wins.
      if (key >= threshold) continue;
      pick = n;
      // Key 0 means no priority, not keyed and an envelope read as zero: nothing can be weaker, so
      // the search ends.
      if (!key) break;
      threshold = key;
    }
    // Needed for the fallback, which may name a voice that is out of range or claimed.
    if (pick >= TSD_VOICES || owners[pick]) return nullptr;
  }
  TsdVoice *v = &w.voice[pick];
  iop_TsdUnlinkChannelVoice(v);
  return v;
}

void iop_TsdKeyonVoice(TsdVoice *v) {
  v->key_word |= TSD_KEY_SOUNDING;
  // The voice may last have played something else, so every register is written again before it
  // starts.
  v->dirty = TSD_DIRTY_ALL;
  TsdVoiceMasks &m = w.masks[v->core];
  m.keyon |= voice_bit(*v);
  // A release still pending from the voice's previous note must not reach the new one.
  m.keyoff &= ~voice_bit(*v);
  m.cutoff &= ~voice_bit(*v);
}

void iop_TsdKeyoffVoice(TsdVoice *v) {
  v->key_word &= ~0xFF00u;
  TsdVoiceMasks &m = w.masks[v->core];
  // Cancels a start not yet written, so a note keyed on and off between two register passes is
  // never started. The priority stays in the key word, and the voice still competes with it while
  // it fades.
  m.keyon &= ~voice_bit(*v);
  m.keyoff |= voice_bit(*v);
}

void iop_TsdKeyoffUnlinkVoice(TsdVoice *v) {
  iop_TsdKeyoffVoice(v);
  // Drops the priority too and leaves just the envelope, so any requester may take the voice, the
  // quietest first.
  v->key_word &= 0xFF;
}

// Like a key-off, but the separate mask makes iop_TsdSetVoiceKeyoff put in a fast release first.
void iop_TsdCutoffVoice(TsdVoice *v) {
  v->key_word &= ~0xFF00u;
  TsdVoiceMasks &m = w.masks[v->core];
  m.keyon &= ~voice_bit(*v);
  m.cutoff |= voice_bit(*v);
}

void iop_TsdCutoffUnlinkVoice(TsdVoice *v) {
  iop_TsdCutoffVoice(v);
  v->key_word &= 0xFF;
}

void iop_TsdGetEnvx(void) {
  for (TsdVoice &v : w.voice) {
    const u16 env = iop_sceSdGetParam(voice_param(v, SD_VP_ENVX));
    // ENVX peaks at 0x7FFF, so this byte runs from 0 to 0x7F. A level under 0x100 reads as 0,
    // which makes an unlinked voice free.
    v.key_word = (v.key_word & ~0xFFu) | (u32)(env >> 8);
  }
}

void iop_TsdVoiceEvent(void) {
  for (TsdMidiDevice *d = w.midi_devices; d; d = d->next) iop_TsdDeviceVoiceEvent(d);
}

void iop_TsdDeviceVoiceEvent(TsdMidiDevice *d) {
  // The events are not cleared here, so they stay pending until the device stops skipping.
  if (d->flags & TSD_DEVICE_SKIPPING) return;
  const bool mono = w.output.mode == 0;
  for (u32 i = 0; i < d->channels; ++i) {
    const TsdChannel &c = d->channel[i];
    for (TsdVoice *v = c.voices; v; v = v->next) {
      const u16 events = v->events;
      if (!events) continue;
      if (events & TSD_EV_VOLUME) compute_volume(*d, c, *v, mono);
      if (events & TSD_EV_PITCH) compute_pitch(*d, c, *v);
      if (events & TSD_EV_KEYON) iop_TsdKeyonVoice(v);
      // Comes after the key-on, so when both events are set the key-off wins.
      if (events & TSD_EV_KEYOFF) iop_TsdKeyoffVoice(v);
      v->events = 0;
    }
  }
}

void iop_TsdSetVoiceKeyon(void) {
  u16 changed[2] = {0, 0};
  for (TsdVoice &v : w.voice) {
    const u16 dirty = v.dirty;
    // A voice no longer sounding keeps its dirty bits and its registers stay as they are during
    // the release.
    if (!dirty || !(v.key_word & TSD_KEY_SOUNDING)) continue;
    if (dirty & TSD_DIRTY_VOLUME) {
      iop_sceSdSetParam(voice_param(v, SD_VP_VOLL), v.vol_l);
      iop_sceSdSetParam(voice_param(v, SD_VP_VOLR), v.vol_r);
    }
    if (dirty & TSD_DIRTY_PITCH) iop_sceSdSetParam(voice_param(v, SD_VP_PITCH), v.pitch);
    if (dirty & TSD_DIRTY_START) iop_sceSdSetAddr(voice_param(v, SD_VA_SSA), v.start);
    if (dirty & TSD_DIRTY_ADSR1) iop_sceSdSetParam(voice_param(v, SD_VP_ADSR1), v.adsr1);
    if (dirty & TSD_DIRTY_ADSR2) iop_sceSdSetParam(voice_param(v, SD_VP_ADSR2), v.adsr2);
    if (dirty & TSD_DIRTY_SWITCHES) {
      TsdVoiceMasks &m = w.masks[v.core];
      const u32 bit = voice_bit(v);
      if (dirty & TSD_DIRTY_PMON) set_switch_bit(m.pmon, bit, v.effect & TSD_FX_PMON);
      if (dirty & TSD_DIRTY_NOISE) set_switch_bit(m.noise, bit, v.effect & TSD_FX_NOISE);
      if (dirty & TSD_DIRTY_WET) set_switch_bit(m.wet, bit, v.effect & TSD_FX_WET);
      if (dirty & TSD_DIRTY_DRY) set_switch_bit(m.dry, bit, v.effect & TSD_FX_DRY);
      // A switch register covers all 24 voices of a core, so changes are gathered here and each
      // mask is written once after the loop.
      changed[v.core] |= dirty & TSD_DIRTY_SWITCHES;
    }
    v.dirty = 0;
  }
  for (u16 core = 0; core < 2; ++core) {
    TsdVoiceMasks &m = w.masks[core];
    if (changed[core] & TSD_DIRTY_PMON) write_switch(SD_S_PMON | core, m.pmon);
    if (changed[core] & TSD_DIRTY_NOISE) write_switch(SD_S_NON | core, m.noise);
    if (changed[core] & TSD_DIRTY_WET) {
      write_switch(SD_S_VMIXEL | core, m.wet);
      write_switch(SD_S_VMIXER | core, m.wet);
    }
    if (changed[core] & TSD_DIRTY_DRY) {
      write_switch(SD_S_VMIXL | core, m.dry);
      write_switch(SD_S_VMIXR | core, m.dry);
    }
    // Must come last: the voices start with the addresses, envelopes and switches written above.
    // Clearing the mask keeps them from being started again on the next call.
    if (m.keyon) {
      write_switch(SD_S_KON | core, m.keyon);
      m.keyon = 0;
    }
  }
}

void iop_TsdSetVoiceKeyoff(void) {
  for (u16 core = 0; core < 2; ++core) {
    TsdVoiceMasks &m = w.masks[core];
    if (m.cutoff) {
      for (u32 i = 0; i < 24; ++i) {
        if (!(m.cutoff & (1u << i))) continue;
        TsdVoice &v = w.voice[core * 24 + i];
        // The fast release has to be in place before the key-off below. It also replaces the
        // release in the voice's copy, so the old rate is gone until adsr2 is set anew.
        v.adsr2 = (u16)((v.adsr2 & 0xFF80) | CUTOFF_RELEASE);
        iop_sceSdSetParam(voice_param(v, SD_VP_ADSR2), v.adsr2);
      }
      write_switch(SD_S_KOFF | core, m.cutoff | m.keyoff);
      m.cutoff = m.keyoff = 0;
    } else if (m.keyoff) {
      write_switch(SD_S_KOFF | core, m.keyoff);
      m.keyoff = 0;
    }
  }
}

u16 iop_TsdNoteToPitch(u16 note) {
  // The high byte is the note, the low byte 1/256 semitones. Note 0x3C00 has key 0x50, shift 6 - 5
  // = 1 and pitch 8192 >> 1 = 4096, the SPU2's unshifted rate. Notes 117 to 127 lie past the key
  // table and use key 0.
  const u32 n = (note >> 8) & 0x7F, fine = note & 0xFF;
  const u32 k = n < iop_TsdAllKeyTable.size() ? iop_TsdAllKeyTable[n] : 0;
  // The shift is taken modulo 32: octaves 7 and up shift by 29 to 31.
  const u32 shift = (6u - (k >> 4)) & 31;
  return (u16)(iop_TsdAllPitchTable[(k & 0xF) * 256 + fine] >> shift);
}

void iop_TsdCompellingKeyoff(void) {
  // Rate 6 and mode 3 make 6 + 3 x 32 = 0x66, the value of CUTOFF_RELEASE. Claimed voices are
  // silenced as well, though their claims remain.
  for (s32 n = 0; n < TSD_VOICES; ++n) iop_TsdSetVoiceRRAttr(n, 6, 3);
  write_switch(SD_S_KOFF, ALL_VOICES);
  write_switch(SD_S_KOFF | 1, ALL_VOICES);
  for (TsdVoice &v : w.voice) iop_TsdUnlinkChannelVoice(&v);
}

void iop_TsdCalcDirectVoiceVolume(TsdVolumePair *out, s32 volume, s32 pan) {
  const s32 s = tsd_mul(volume, volume);
  if (w.output.mode == 0) {
    out->left = out->right = (u16)(tsd_mul(s, MONO_GAIN) >> 15);
    return;
  }
  s32 gl, gr;
  // Pan 64 becomes 63 x 256 = 0x3F00, the centre, and 127 becomes 0x7E00, full right. Both 0 and 1
  // are full left, 0 through the clamp.
  pan_gains(tsd_mul(pan - 1, 256), gl, gr);
  out->left = (u16)(tsd_mul(gl, s) >> 15);
  out->right = (u16)(tsd_mul(gr, s) >> 15);
}

void iop_TsdSetVoiceVolume(s32 voice, u16 left, u16 right) {
  if (!valid_voice(voice)) return;
  iop_sceSdSetParam(voice_param(voice, SD_VP_VOLL), left);
  iop_sceSdSetParam(voice_param(voice, SD_VP_VOLR), right);
}

void iop_TsdSetVoicePitch(s32 voice, u16 pitch) {
  if (valid_voice(voice)) iop_sceSdSetParam(voice_param(voice, SD_VP_PITCH), pitch);
}

void iop_TsdSetVoiceAdsr1(s32 voice, u16 value) {
  if (valid_voice(voice)) iop_sceSdSetParam(voice_param(voice, SD_VP_ADSR1), value);
}

void iop_TsdSetVoiceAdsr2(s32 voice, u16 value) {
  if (valid_voice(voice)) iop_sceSdSetParam(voice_param(voice, SD_VP_ADSR2), value);
}

void iop_TsdSetVoiceARAttr(s32 voice, u16 rate, u16 mode) {
  modify(voice, SD_VP_ADSR1, 0x00FF, (u16)(rate * 256 | mode * 32768));
}

void iop_TsdSetVoiceDR(s32 voice, u16 rate) { modify(voice, SD_VP_ADSR1, 0xFF0F, (u16)(rate * 16)); }

void iop_TsdSetVoiceSL(s32 voice, u16 level) { modify(voice, SD_VP_ADSR1, 0xFFF0, level); }

void iop_TsdSetVoiceSRAttr(s32 voice, u16 rate, u16 mode) {
  // The rate goes to bits 6 to 12 and the mode starts at bit 13; the mask preserves the release
  // field below them.
  modify(voice, SD_VP_ADSR2, 0x203F, (u16)(rate * 64 | mode * 8192));
}

void iop_TsdSetVoiceRRAttr(s32 voice, u16 rate, u16 mode) {
  modify(voice, SD_VP_ADSR2, (u16)~0x3F, (u16)(rate | mode * 32));
}

void iop_TsdSetVoiceStartAddress(s32 voice, u32 address) {
  if (valid_voice(voice)) iop_sceSdSetAddr(voice_param(voice, SD_VA_SSA), address);
}

void iop_TsdSetVoiceLoopStartAddress(s32 voice, u32 address) {
  if (valid_voice(voice)) iop_sceSdSetAddr(voice_param(voice, SD_VA_LSA), address);
}

u16 iop_TsdGetVoiceEnvelope(s32 voice, u16 *out) {
  const u16 env = valid_voice(voice) ? iop_sceSdGetParam(voice_param(voice, SD_VP_ENVX)) : 0;
  // For a bad voice number the result is 0 and *out is left untouched.
  if (out && valid_voice(voice)) *out = env;
  return env;
}

}  // extern "C"

// Only marks the voice: a note a channel already plays on it is neither keyed off nor unlinked.
// Claiming again as the same owner succeeds but is not counted, so one release gives the voice
// back.
bool tsd_voice_claim(s32 voice, TsdVoiceOwner owner) {
  if (!valid_voice(voice) || owner == TSD_OWNER_NONE) return false;
  if (owners[voice] && owners[voice] != owner) {
    iop_printf("Tsd voice %d is held by %s: %s cannot have it\n", voice, owner_name(owners[voice]),
               owner_name(owner));
    return false;
  }
  owners[voice] = owner;
  return true;
}

void tsd_voice_release(s32 voice, TsdVoiceOwner owner) {
  // A release by anyone but the holder does nothing, so one owner cannot free the other's voice.
  if (valid_voice(voice) && owners[voice] == owner) owners[voice] = TSD_OWNER_NONE;
}

TsdVoiceOwner tsd_voice_owner(s32 voice) { return valid_voice(voice) ? owners[voice] : TSD_OWNER_NONE; }

void tsd_set_switch_tap_for_tests(void (*tap)(u16 sw, u32 value)) { switch_tap = tap; }
