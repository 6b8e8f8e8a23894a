// The sequence engine. Sequence data is outside input: its chunk walk is
// bounded by the data's length, track numbers and channels by the records
// made for them, and every event read by the track's own chunk; a track
// that reads without end in one sequencer tick is ended.
#include "platform/sound/driver/tsd_sequence.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_output.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/music.h"

namespace {

// With the increment below this is one tempo setting: 120 * 53687 >> 8 is 25165, which is what
// tsd_seq_increment gives for 120 beats at a scale of 256. Change the two together.
constexpr s32 TEMPO_DEFAULT = 120;
constexpr s32 INCREMENT_DEFAULT = 25165;
constexpr s32 TICK_ONE = 65536;
constexpr u8 OCTAVE_DEFAULT = 60;
constexpr u8 GATE_RATIO_DEFAULT = 15;
// Levels, volumes and pans are 16.16 fixed point, so a fade can move by fractions; the whole part
// is what reaches the voices.
constexpr s32 LEVEL_DEFAULT = 96 << 16;
constexpr s32 VOLUME_DEFAULT = 100 << 16;
constexpr s32 PAN_DEFAULT = 63 << 16;

TsdWork &w = iop_TsdWork;

struct SequenceState {
  bool effect_add;  // an effect-group add: the replacement hook is not asked
};
SequenceState s;

inline TsdTrack *track_at(TsdSequence *q, u32 i) { return &q->tracks[i]; }

// A fade count from the game: negative counts as none.
inline u32 fade_ticks(s32 ticks) { return ticks > 0 ? (u32)ticks : 0; }

inline bool fade_running(const TsdFade &f) { return f.remaining != 0; }

// Walks the chunk list of `length` bytes: f(type, chunk, bytes) for every
// chunk before the end chunk. False, logged, when the list is broken: a
// chunk shorter than its head or its fields, or one that leaves the data.
template <typename F>
bool walk_chunks(const u8 *p, u32 length, F &&f) {
  for (u32 at = TSD_SMDM_CHUNKS;;) {
    if (at == length) {
      tsd_note_oddity(TSD_ODD_CHUNK_LIST_END, "Tsd sequence data: the chunk list ends with its data, no end chunk");
      return true;
    }
    // The first test keeps length - at from wrapping. A single byte left over cannot hold a type,
    // so it counts as a broken list.
    if (at > length || length - at < 2) {
      iop_printf("Tsd sequence data: the chunk list runs past its 0x%x bytes\n", length);
      return false;
    }
    const u16 type = tsd_read_u16(p + at);
    if (type == TSD_SEQ_CHUNK_END) return true;
    // With only two or three bytes left there is no room for a size, so it reads as 0 and the test
    // below refuses the chunk.
    const u32 bytes = length - at >= 4 ? tsd_read_u16(p + at + 2) : 0;
    // For these three types the callbacks read fields that lie before TSD_TRACK_EVENTS, so that
    // much must be present. The other types need only their type and size.
    const u32 least = type == TSD_SEQ_CHUNK_VALUE || type == TSD_SEQ_CHUNK_TRACK || type == TSD_SEQ_CHUNK_PATCHES
                          ? TSD_TRACK_EVENTS
                          : 4;
    // The lower bound also guarantees that the walk moves forward at each step: a size of 0 would
    // otherwise loop here without end. The upper bound keeps at within length.
    if (bytes < least || bytes > length - at) {
      iop_printf("Tsd sequence data: a chunk of type %u and 0x%x bytes at 0x%x does not fit its 0x%x bytes\n", type,
                 bytes, at, length);
      return false;
    }
    f(type, p + at, bytes);
    at += bytes;
  }
}

// One more than the highest channel of the track chunks.
s32 channels_used(const u8 *p, u32 length) {
  // Channels count from 0, so track chunks on channels 0, 3 and 1 give 4. No track chunk gives 0.
  // The walk's result can be ignored because iop_TsdAddSequenceData has already walked the same
  // data.
  s32 n = 0;
  walk_chunks(p, length, [&](u16 type, const u8 *chunk, u32) {
    if (type == TSD_SEQ_CHUNK_TRACK && chunk[TSD_TRACK_CHANNEL] + 1 > n) n = chunk[TSD_TRACK_CHANNEL] + 1;
  });
  return n;
}

// Frees the record last, since its fields hold the other three pointers. The tracks point into
// both the data and the device, so a linked sequence must be unlinked before it comes here.
void dispose_parts(TsdSequence *q) {
  if (q->tracks) iop_TsdDisposePtr(q->tracks);
  if (q->data) iop_TsdDisposePtr(q->data);
  if (q->device) iop_TsdDisposeMidiDevice(q->device);
  iop_TsdDisposePtr(q);
}

// Failed adds free what they took and report.
s32 refuse(s32 code, u32 value, void *copy, TsdSequence *q) {
  iop_TsdErrorProc(code, value);
  if (q) {
    // The record takes over the copy, so dispose_parts frees it along with the rest and it is not
    // freed a second time.
    q->data = (u8 *)copy;
    dispose_parts(q);
  } else if (copy) {
    iop_TsdDisposePtr(copy);
  }
  return code;
}

TsdTrack *fader_track(s32 id, s32 track) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return nullptr;
  // A track that was left out keeps a null channel. Checking it here lets the fader calls write to
  // the channel without a test of their own.
  if (track < 0 || track >= q->track_count || !q->tracks[track].channel) {
    iop_printf("Tsd sequence %d: no track %d of its %u\n", id, track, q->track_count);
    return nullptr;
  }
  return &q->tracks[track];
}

void key_on(TsdSequence *q, TsdTrack *t, const TsdKeyon &k) {
  // Only the sound is dropped: the caller has already moved the track on, so positions, lengths
  // and waits stay right while skipping.
  if (q->device->flags & TSD_DEVICE_SKIPPING) return;  // skipping forward: no key-ons
  iop_TsdKeyonChannel(t->channel, &k);
}

// Leaving the chunk ends the track as an undefined command does.
void leave(TsdSequence *q, TsdTrack *t, const u8 *at) {
  tsd_seq_end_track(q, t, at, "its events leave their chunk");
}

void stuck(TsdSequence *q, TsdTrack *t, const u8 *at) {
  tsd_seq_end_track(q, t, at, "4096 events in one tick and no wait");
}

// A note of a music track: velocity, then the octave, key and length bytes.
void music_note(TsdSequence *q, TsdTrack *t, const u8 *at) {
  // Two checks are needed because the second byte says how many length bytes follow. Example at
  // octave 60 with bytes 64 65 30 hex: velocity 100; 65 hex asks for one length byte, moves the
  // octave by +12 to 72 and adds 5, giving key 77; the length is 48.
  if (!tsd_track_holds(t, at, 2)) return leave(q, t, at);
  const u8 velocity = at[0], n = at[1];
  const u32 count = n >> 6;
  if (!tsd_track_holds(t, at, 2 + count)) return leave(q, t, at);
  t->level = velocity << 16;
  // The two bits mean -12, 0, +12 or +24. The new octave is stored, so later notes start from it.
  t->octave = (u8)(t->octave + 12 * (((n >> 4) & 3) - 1));
  const u8 key = (u8)(t->octave + (n & 0x0F));
  // A note without length bytes repeats the last length given. Up to three bytes are read, highest
  // first.
  if (count) {
    s32 length = 0;
    for (u32 i = 0; i < count; ++i) length = (s32)((u32)length << 8 | at[2 + i]);
    t->last_length = length;
  }
  // The position moves before the mute test, so a muted track keeps its place in the music. The
  // wait is left alone: notes with no wait between them sound in the same tick.
  t->pos = at + 2 + count;
  if (!(t->flags & TSD_TRACK_MUTED)) key_on(q, t, TsdKeyon{velocity, key, t->last_length});
}

// Leaving the outermost loop gives TSD_NO_LOOP rather than wrapping below 0.
inline void pop_loop(u8 &level) { level = level ? (u8)(level - 1) : TSD_NO_LOOP; }

// Step 5 of the effect interpreter: from the position, without executing,
// whether the next note is slurred into.
void look_ahead(TsdSequence *q, TsdTrack *t) {
  // Loop counts and level are copied because the scan plays loops through ahead of time. Changing
  // the track's own loops here would make the real commands run them wrongly. Only the slur flag
  // is written back.
  TsdLoop loops[4];
  memcpy(loops, t->loop, sizeof loops);
  u8 level = t->loop_level;
  const u8 *p = t->pos;
  for (u32 steps = 0;; ++steps) {
    // A loop or repeat that holds nothing but commands would keep the scan going for ever. Giving
    // up ends the track, so the caller has to test its flags afterwards.
    if (steps == TSD_SEQ_EVENT_CAP) return stuck(q, t, p);
    // Its steps are not what the commands read: off the chunk it only stops.
    if (!tsd_track_holds(t, p, 1)) return;
    const u8 b = *p;
    // A note comes next: the slur flag stays as the caller or an earlier command set it.
    if (b < 0x80) return;
    const bool open = level < 4;
    switch (b) {
      case 0x88:  // rest
      case 0xC1:  // slur off
        t->flags &= ~TSD_TRACK_SLUR;
        return;
      case 0x89:  // tie
        t->flags |= TSD_TRACK_SLUR;
        return;
      case 0x90:  // stop
        // With a repeat point the stream goes on from there, so the scan follows it; without one
        // nothing comes next and the flag is left as it is.
        if (!t->repeat) return;
        p = t->repeat;
        break;
      case 0x99:  // loop end
        // While passes remain, the scan jumps back to the top and notes where the loop ends, so
        // that an escape on the last pass knows where to go.
        if (open && loops[level].remaining) {
          --loops[level].remaining;
          loops[level].exit = p + 1;
          p = loops[level].top;
        } else {
          if (open) pop_loop(level);
          ++p;
        }
        break;
      case 0x9A:  // loop escape
        // The escape is taken only on the last pass, and only if the loop end has been met before;
        // otherwise it is stepped over.
        if (open && !loops[level].remaining && loops[level].exit) {
          p = loops[level].exit;
          pop_loop(level);
        } else {
          ++p;
        }
        break;
      default: {
        // The table gives each command's full length, its own byte included. A length of 0 ends
        // the scan, as p would not move.
        const u8 length = iop_TsdSeqFuncLength[b - 0x80];
        if (!length) return;
        if (length > t->end - p) return;
        p += length;
      }
    }
  }
}

void volume_from_track(TsdChannel *c, const TsdTrack *t) {
  c->main_volume = (u8)(t->volume.value >> 16);
  tsd_channel_volume(c);
  iop_TsdSetChannelVoiceEvent(c, TSD_EV_VOLUME);
}

u8 clamp127(s32 v) { return (u8)(v < 0 ? 0 : v > 127 ? 127 : v); }

}  // namespace

// --- shared with the commands -----------------------------------------------------------------

void tsd_seq_end_track(TsdSequence *q, TsdTrack *t, const u8 *at, const char *why) {
  iop_TsdSeqErrorProc(TSD_SEQERR_UNDEFINED_COMMAND, (u32)(uintptr_t)at);
  if (why)
    iop_printf("Tsd sequence %u track %u: %s at +0x%x; the track ends\n", q->id, t->number, why,
               t->start ? (u32)(at - t->start) : 0u);
  // Clearing all the flags is what ends the track: both track loops skip it from then on. Callers
  // must test the flags after any call that may come here, and must not go on reading events.
  t->flags = 0;
  if (t->channel) iop_TsdCutoffChannel(t->channel);
}

void tsd_seq_increment(TsdSequence *q) {
  // Only whole beats and whole scale steps count. The product is taken in 64 bits and then
  // clamped, so a large tempo cannot wrap. Halving the scale from 256 to 128 at 120 beats gives
  // 12582 instead of 25165.
  const s64 bpm = q->tempo >> 16, scale = q->tempo_scale.value >> 16;
  const s64 inc = (((bpm * 53687) >> 8) * scale) >> 8;
  q->increment = inc > INT32_MAX ? INT32_MAX : inc < INT32_MIN ? INT32_MIN : (s32)inc;
}

// 16129 is 127 * 127, so three factors of 0 to 127 give a result of 0 to 127 again. Main volume
// 100, expression 64 and fader 127 give 50.
void tsd_channel_volume(TsdChannel *c) { c->volume = c->main_volume * c->expression * c->volume_fader / 16129; }

// Both volumes pass through the curve, and the result is 32768 at full volume. With one at 127 and
// the other at 64, whose table entry is 73, the gain is 18835. Clamping keeps the indexes inside
// the table.
s32 tsd_seq_music_gain(const TsdSequence *q) {
  return iop_TsdVolumeTable[clamp127(q->output_volume)] * iop_TsdVolumeTable[clamp127(q->volume.value >> 16)] *
         32768 / 16129;
}

// ticks must not be 0, as it divides; set_or_fade sees to that for the master values. The step is
// cut toward zero: from 0 to 100 << 16 in 3 ticks it is 2184533, so two steps reach 4369066 and
// the third tick must set the target itself.
void tsd_fade_start(TsdFade *f, s32 target, u32 ticks) {
  f->target = target;
  f->remaining = ticks;
  f->step = (s32)(((s64)target - f->value) / (s64)ticks);
}

namespace {

// A master value taken at once (true: the caller applies it now) or faded
// toward over `ticks` (toward the value it already has, nothing starts).
bool set_or_fade(TsdFade &f, s32 target, s32 ticks) {
  // No ticks, or a negative count, also cancels a fade that is still running; otherwise the next
  // tick would pull the value away again.
  if (!fade_ticks(ticks)) {
    f.value = f.target = target;
    f.remaining = 0;
    return true;
  }
  if (target != f.value) tsd_fade_start(&f, target, fade_ticks(ticks));
  return false;
}

}  // namespace

extern "C" {

// floor(127 x (i / 127)^0.8).
const u8 iop_TsdVolumeTable[128] = {
      0,   2,   4,   6,   7,   9,  11,  12,  13,  15,  16,  17,  19,  20,  21,  22,
     24,  25,  26,  27,  28,  30,  31,  32,  33,  34,  35,  36,  37,  38,  40,  41,
     42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,
     58,  59,  60,  61,  62,  63,  64,  65,  65,  66,  67,  68,  69,  70,  71,  72,
     73,  74,  75,  76,  77,  77,  78,  79,  80,  81,  82,  83,  84,  85,  85,  86,
     87,  88,  89,  90,  91,  92,  92,  93,  94,  95,  96,  97,  98,  98,  99, 100,
    101, 102, 103, 104, 104, 105, 106, 107, 108, 109, 109, 110, 111, 112, 113, 114,
    114, 115, 116, 117, 118, 118, 119, 120, 121, 122, 122, 123, 124, 125, 126, 127,
};

s32 iop_TsdCalculateModulate(TsdFade *f) {
  // The count goes down first, and the call that brings it to 0 stores the target exactly, so no
  // rounding from the steps is left behind. An idle fade just returns its value.
  if (f->remaining && !--f->remaining)
    f->value = f->target;
  else if (f->remaining)
    f->value = tsd_add(f->value, f->step);
  return f->value;
}

// --- adding and disposing ------------------------------------------------------------------------

s32 iop_TsdAddSequenceData(const void *data, u32 held) {
  const u8 *p = (const u8 *)data;
  const s32 check = iop_TsdCheckData(p, TSD_SMDM_MAGIC, held);
  if (check) {
    iop_TsdErrorProc(check, (u32)(uintptr_t)data);
    return check;
  }
  const u32 length = tsd_read_u32(p + TSD_SMDM_LENGTH);
  if (length < TSD_SMDM_CHUNKS) {
    iop_printf("Tsd sequence data: 0x%x bytes, shorter than its header\n", length);
    iop_TsdErrorProc(TSD_ERR_MAGIC, length);
    return TSD_ERR_MAGIC;
  }
  const u16 id = tsd_read_u16(p + TSD_SMDM_ID);
  // An empty callback makes this a pure check, done before anything is allocated. The later walks
  // over the copy rely on it and do not look at their result.
  if (!walk_chunks(p, length, [](u16, const u8 *, u32) {})) {
    iop_printf("Tsd sequence data: sequence %u refused\n", id);
    iop_TsdErrorProc(TSD_ERR_MAGIC, id);
    return TSD_ERR_MAGIC;
  }
  // Ids must stay unique, since every call finds its sequence by id. The one already loaded is
  // left untouched.
  if (iop_TsdGetSequencePtr(id)) {
    iop_TsdWarringProc(TSD_ERR_SEQUENCE_LOADED, id);
    return TSD_ERR_SEQUENCE_LOADED;
  }
  // Track positions and patch sets will point into this copy, so it has to live as long as the
  // record. The caller's data is not kept.
  u8 *copy = (u8 *)iop_TsdNewPtr((s32)length);
  if (!copy) return refuse(TSD_ERR_NO_MEMORY, id, nullptr, nullptr);
  iop_TsdMemoryCopy(copy, p, (s32)length);
  const u8 tracks = copy[TSD_SMDM_TRACKS];
  // Asks for the tracks and the work area in one test before taking either. The allocations below
  // are still checked one by one.
  if (iop_TsdGetMemoryFreeSize() < (u32)(tracks * TSD_TRACK_RECORD + TSD_SEQUENCE_WORK))
    return refuse(TSD_ERR_NO_MEMORY, (u32)(uintptr_t)copy, copy, nullptr);
  TsdSequence *q = (TsdSequence *)iop_TsdNewPtr(TSD_SEQUENCE_RECORD);
  if (!q) return refuse(TSD_ERR_NO_SEQUENCE_RECORD, id, copy, nullptr);
  q->magic = TSD_MSEQ_MAGIC;
  q->id = id;
  q->data = copy;
  q->data_length = length;
  q->track_count = tracks;
  if (tracks) {
    q->tracks = (TsdTrack *)iop_TsdNewPtr(tracks * TSD_TRACK_RECORD);
    if (!q->tracks) return refuse(TSD_ERR_NO_TRACK_RECORDS, id, copy, q);
  }
  // A header count of 0 means the channels are counted from the track chunks, which works only
  // because q->data is already set.
  const s32 channels = copy[TSD_SMDM_CHANNELS] ? copy[TSD_SMDM_CHANNELS] : iop_TsdCheckMidiChannel(q);
  q->device = iop_TsdNewMidiDevice(channels, TSD_MODE_ANY, copy + TSD_SMDM_VOICES);
  if (!q->device) return refuse(TSD_ERR_NO_MIDI_DEVICE, id, copy, q);

  // The order matters: the tracks take their channels from the device made above, the init loads
  // the reverb fields from the header, and the reverb call then reads them.
  iop_TsdSetDataAddress(q);
  iop_TsdInitSequence(q);
  iop_TsdSetSeqReverb(q);
  q->byte24 = copy[TSD_SMDM_BYTE24];
  q->track_kind = 0;
  q->output_volume = w.output.sequence_volume;
  q->group = 0;
  iop_TsdSetMidiDeviceOutputVolume(q->device, q->output_volume);
  q->signal = 0;
  q->stop_callback = 0;
  q->cleared = 0;
  // Linked only now that the record is complete, because iop_TsdMainSequenceProcess walks this
  // list.
  iop_TsdLinkSequence(q);
  // If the hook takes the music over, the tracks are muted but still run, so the sequence keeps
  // its time. Effect-group adds never ask.
  if (!s.effect_add && iop_pc_music_added(id, data)) iop_TsdPcMuteTracks(q);
  return id;
}

s32 iop_TsdPlaySequence(const void *data, u32 held, s32 volume, s32 ticks) {
  const s32 id = iop_TsdAddSequenceData(data, held);
  if (id >= 0) iop_TsdStartSequence(id, volume, ticks);
  return id;
}

s32 iop_TsdAddSeqEffectData(const void *data, u32 held) {
  // The flag covers just this one call and is cleared whatever the add returns, so a refused
  // effect cannot change how the next music add behaves.
  s.effect_add = true;
  const s32 id = iop_TsdAddSequenceData(data, held);
  s.effect_add = false;
  if (TsdSequence *q = id >= 0 ? iop_TsdGetSequencePtr(id) : nullptr) {
    // Group 1 keeps the sequence out of iop_TsdPcMusicPoll, and the effect volume replaces the
    // sequence volume set by the add.
    q->group = 1;
    q->output_volume = w.output.effect_volume;
    iop_TsdSetMidiDeviceOutputVolume(q->device, q->output_volume);
  }
  return id;
}

s32 iop_TsdGetSeqWorkSize(const void *data, u32 held) {
  const u8 *p = (const u8 *)data;
  // Returns the amount the add wants free once its data copy is made; the copy itself is not
  // included. The test on held comes first so that the track count byte can be read.
  if (!p || held <= TSD_SMDM_TRACKS || tsd_read_u32(p) != TSD_SMDM_MAGIC) return -1;
  return p[TSD_SMDM_TRACKS] * TSD_TRACK_RECORD + TSD_SEQUENCE_WORK;
}

s32 iop_TsdCheckMidiChannel(TsdSequence *q) { return q->data ? channels_used(q->data, q->data_length) : 0; }

void iop_TsdSetDataAddress(TsdSequence *q) {
  u32 next = 0, extra = 0;
  // Clearing first leaves every track without a usable chunk with a null start and channel, the
  // sign by which iop_TsdInitMusicTrackRec keeps it ended.
  for (u32 i = 0; i < q->track_count; ++i) *track_at(q, i) = TsdTrack{};
  walk_chunks(q->data, q->data_length, [&](u16 type, const u8 *chunk, u32 bytes) {
    switch (type) {
      case TSD_SEQ_CHUNK_TRACK: {
        if (next >= q->track_count) {
          ++extra;
          return;
        }
        TsdTrack *t = track_at(q, next);
        // The number is used up even if the track is then left out, so later tracks keep theirs.
        // With a device of 2 channels and chunks on channels 0, 9 and 1, track 1 is left out and
        // track 2 plays channel 1.
        t->number = (u8)next++;
        t->channel_number = chunk[TSD_TRACK_CHANNEL];
        if (t->channel_number >= q->device->channels) {
          iop_printf("Tsd sequence %u: track %u plays channel %u of %u; it is left out\n", q->id, t->number,
                     t->channel_number, q->device->channels);
          return;
        }
        t->channel = &q->device->channel[t->channel_number];
        t->data_flags = chunk[TSD_TRACK_FLAGS];
        t->flags = 0;
        t->start = t->pos = chunk + TSD_TRACK_EVENTS;
        t->end = chunk + bytes;
        break;
      }
      case TSD_SEQ_CHUNK_VALUE: q->chunk_value = tsd_read_u32(chunk + 4); break;
      case TSD_SEQ_CHUNK_PATCHES:
        q->patch_sets = chunk;
        q->patch_bytes = (u16)bytes;
        break;
      default: break;
    }
  });
  if (extra)
    iop_printf("Tsd sequence %u: %u track chunks beyond the %u of its header are left out\n", q->id, extra,
               q->track_count);
}

void iop_TsdInitSequence(TsdSequence *q) {
  // Runs when the data is added and again at each start, so a start begins from the header's
  // values. It clears the flags too, so a caller that wants the sequence to play must set them
  // afterwards.
  q->active_tracks = 0;
  q->flags = 0;
  if (const u8 *d = q->data) {
    q->id = tsd_read_u16(d + TSD_SMDM_ID);
    q->bank = tsd_read_u16(d + TSD_SMDM_BANK);
    q->track_count = d[TSD_SMDM_TRACKS];
    q->low_voice = d[TSD_SMDM_VOICES];
    q->high_voice = d[TSD_SMDM_VOICES + 1];
    q->reverb_type = d[TSD_SMDM_REVERB_TYPE];
    // The header byte becomes the high byte of a signed value: 0x7F gives 32512, and 0x80 gives
    // -32768.
    q->reverb_depth = q->reverb_depth2 = (s16)(d[TSD_SMDM_REVERB_DEPTH] * 256);
    q->reverb_delay = d[TSD_SMDM_REVERB_DELAY];
    q->reverb_feedback = d[TSD_SMDM_REVERB_FEEDBACK];
    q->reverb_flags = d[TSD_SMDM_REVERB_FLAGS];
    if (q->device) iop_TsdSetMidiDevicePriority(q->device, d[TSD_SMDM_PRIORITY]);
  } else {
    q->id = 0;
    q->track_count = 0;
    q->bank = 0;
  }
  q->tempo = TEMPO_DEFAULT << 16;
  q->noise_clock = 0;
  q->tempo_step = q->tempo_target = 0;
  q->tempo_remaining = 0;
  q->accumulator = 0;
  q->increment = INCREMENT_DEFAULT;
  q->play_ticks = q->seq_ticks = q->play_time = 0;
  q->measure = q->beat = q->tick = 0;
  q->beats_per_measure = 4;
  q->ticks_per_beat = 96;
  q->signature_unit = q->signature_beats = 4;
  q->tempo_scale = TsdFade{TSD_FULL_SPEED << 16, 0, 0, 0};
  q->note = TsdFade{};
  q->volume = TsdFade{127 << 16, 0, 0, 0};
  q->pan = TsdFade{};
  // Both resets take the bank, so they must follow the header read above.
  if (q->device) {
    iop_TsdResetMidiDeviceParam(q->device, q->bank);
    iop_TsdResetChannelAll(q->device, q->bank);
  }
  q->random = (u32)iop_TsdGetRSRandom();
}

void iop_TsdInitMusicTrackRec(TsdSequence *q) {
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack *t = track_at(q, i);
    t->start_stamp = w.ticks;
    t->effect_key = 0;
    t->priority = 0;
    // A track without a stream (left out, or never in the data) stays ended.
    t->flags = t->start && t->channel ? (u16)(t->data_flags | t->flags | TSD_TRACK_ACTIVE | TSD_TRACK_REST) : 0;
    t->fade_flags = 0;
    t->bank = q->bank;
    t->pos = t->start;
    t->repeat = nullptr;
    t->repeat_count = 0;
    // A wait of 0 makes the track read its first event on the first sequencer tick.
    t->wait = t->last_delta = t->last_length = 0;
    t->gate_ratio = GATE_RATIO_DEFAULT;
    t->octave = t->last_key = t->key = OCTAVE_DEFAULT;
    t->level = LEVEL_DEFAULT;
    t->level_step = 0;
    t->fade_out = 0;
    t->bend = TsdFade{};
    t->volume = TsdFade{VOLUME_DEFAULT, 0, 0, 0};
    t->pan = TsdFade{PAN_DEFAULT, 0, 0, 0};
    t->loop_level = TSD_NO_LOOP;
    memset(t->loop, 0, sizeof t->loop);
  }
}

s32 iop_TsdStartSequence(s32 id, s32 volume, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) {
    iop_TsdErrorProc(TSD_ERR_NO_SEQUENCE, (u32)id);
    return TSD_ERR_NO_SEQUENCE;
  }
  {
    TsdIntrOff off;
    // Stopping comes before the init: it acts only while the playing flag is set, and the init
    // clears that flag, which would leave old notes sounding.
    iop_TsdStoppingSequence(q);
    iop_TsdInitSequence(q);
    iop_TsdInitMusicTrackRec(q);
    // A start with ticks fades in from silence. The started flag must be set before the volume
    // call, which ignores a sequence with neither flag.
    q->volume.value = 0;
    q->flags |= TSD_SEQ_STARTED;
    iop_TsdSetSeqMasterVolume(id, volume, ticks);
  }
  iop_pc_music_start(id);
  return 0;
}

s32 iop_TsdStopSequence(s32 id) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) {
    iop_TsdErrorProc(TSD_ERR_NO_SEQUENCE, (u32)id);
    return TSD_ERR_NO_SEQUENCE;
  }
  TsdIntrOff off;
  iop_TsdStoppingSequence(q);
  return 0;
}

s32 iop_TsdPauseSequence(s32 id, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) {
    iop_TsdErrorProc(TSD_ERR_NO_SEQUENCE, (u32)id);
    return TSD_ERR_NO_SEQUENCE;
  }
  // A sequence already waiting has nothing to fade. With ticks the sequence plays on until the
  // fade reaches 0 and the tick stops it.
  if (!(q->flags & TSD_SEQ_STARTED)) iop_TsdSetSeqMasterVolume(id, 0, ticks);
  return 0;
}

s32 iop_TsdResumeSequence(s32 id, s32 volume, s32 ticks) {
  if (!iop_TsdGetSequencePtr(id)) {
    iop_TsdErrorProc(TSD_ERR_NO_SEQUENCE, (u32)id);
    return TSD_ERR_NO_SEQUENCE;
  }
  // Nothing is initialised again, so play goes on from the held position. A sequence that has
  // played to its end has neither flag, and this call does not bring it back.
  iop_TsdSetSeqMasterVolume(id, volume, ticks);
  return 0;
}

s32 iop_TsdDisposeSequence(s32 id) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) {
    iop_TsdErrorProc(TSD_ERR_SEQUENCE_NOT_FOUND, (u32)id);
    return TSD_ERR_SEQUENCE_NOT_FOUND;
  }
  const s32 check = iop_TsdCheckData(q->data, TSD_SMDM_MAGIC, q->data_length);
  if (check) {
    iop_TsdErrorProc(check, (u32)id);
    return check;
  }
  {
    TsdIntrOff off;
    // Cut the sound, unlink, then free, in that order: the tick must not find a freed record in
    // the list.
    iop_TsdStoppingSequence(q);
    iop_TsdUnlinkSequence(q);
  }
  iop_TsdDisposeSequenceBuffer(q);
  iop_pc_music_disposed(id);
  return 0;
}

s32 iop_TsdCheckSequence(s32 id) { return iop_TsdGetSequencePtr(id) ? id : TSD_ERR_SEQUENCE_NOT_FOUND; }

TsdSequence *iop_TsdGetSequencePtr(s32 id) {
  // Ids come from a 16-bit field, so a negative error code passed in as an id matches nothing.
  for (TsdSequence *q = w.sequences; q; q = q->next)
    if ((s32)q->id == id) return q;
  return nullptr;
}

void iop_TsdLinkSequence(TsdSequence *q) {
  TsdIntrOff off;
  // The new record gets its successor before it becomes the head, so the list is whole at each
  // step.
  q->next = w.sequences;
  w.sequences = q;
}

s32 iop_TsdUnlinkSequence(TsdSequence *q) {
  TsdIntrOff off;
  // Walks the links rather than the records, so removing the head needs no case of its own.
  for (TsdSequence **at = &w.sequences; *at; at = &(*at)->next)
    if (*at == q) {
      *at = q->next;
      q->next = nullptr;
      return 0;
    }
  iop_TsdErrorProc(TSD_ERR_SEQUENCE_NOT_FOUND, (u32)(uintptr_t)q);
  return TSD_ERR_SEQUENCE_NOT_FOUND;
}

void iop_TsdDisposeSequenceBuffer(TsdSequence *q) { dispose_parts(q); }

void iop_TsdStartingSequence(TsdSequence *q) {
  // Volume calls come here during play as well; the early return keeps them from loading the
  // reverb again.
  if (q->flags & TSD_SEQ_PLAYING) return;
  iop_TsdSetSeqReverb(q);
  // The two flags trade places: playing means the tick runs the sequence, started alone means it
  // is held and can be resumed. iop_TsdStoppingSequence does the reverse.
  q->flags = (u16)((q->flags | TSD_SEQ_PLAYING) & ~TSD_SEQ_STARTED);
}

void iop_TsdStoppingSequence(TsdSequence *q) {
  if (!(q->flags & TSD_SEQ_PLAYING)) return;
  if (q->device) iop_TsdCutoffDevive(q->device);
  q->flags = (u16)((q->flags | TSD_SEQ_STARTED) & ~TSD_SEQ_PLAYING);
}

// --- master controls ---------------------------------------------------------------------------

void iop_TsdSetSeqMasterVolume(s32 id, s32 volume, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  // A sequence with neither flag was never started or has run out, so a volume change must not set
  // it going.
  if (!q || !(q->flags & (TSD_SEQ_PLAYING | TSD_SEQ_STARTED))) return;
  if (set_or_fade(q->volume, tsd_mul(volume, 65536), ticks)) {
    iop_TsdSetMidiDeviceVolume(q->device, volume);
    // Volume also acts as the switch between running and held: 0 holds the sequence, and anything
    // else runs it.
    if (volume)
      iop_TsdStartingSequence(q);
    else
      iop_TsdStoppingSequence(q);
    return;
  }
  if (volume) iop_TsdStartingSequence(q);  // a fade to 0 stops it when it gets there
}

void iop_TsdSetSeqMasterTempo(s32 id, s32 scale, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return;
  TsdIntrOff off;
  // A scale of 0 stands for full speed. A change at once needs the increment worked out here; for
  // a fade the tick does it at each step.
  if (set_or_fade(q->tempo_scale, tsd_mul(scale ? scale : TSD_FULL_SPEED, 65536), ticks)) tsd_seq_increment(q);
}

void iop_TsdSetSeqMasterNote(s32 id, s32 note, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return;
  if (set_or_fade(q->note, tsd_mul(note, 65536), ticks)) iop_TsdSetMidiDeviceNote(q->device, note);
}

void iop_TsdSetSeqMasterPanpot(s32 id, s32 pan, s32 ticks) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return;
  if (set_or_fade(q->pan, tsd_mul(pan, 65536), ticks)) iop_TsdSetMidiDevicePanpot(q->device, pan);
}

// Track 0 is never muted: bit k is track k + 1.
void iop_TsdSetSeqMute(s32 id, u32 mask) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q || q->track_count <= 1) return;
  // The mask has 32 bits, so tracks above 32 cannot be reached. A mask of 5 mutes tracks 1 and 3
  // and unmutes the others in reach.
  const u32 last = q->track_count - 1 < 32 ? q->track_count - 1 : 32u;
  for (u32 k = 1; k <= last; ++k) {
    TsdTrack *t = track_at(q, k);
    const bool on = (mask >> (k - 1)) & 1;
    // A track that is not active only has the choice stored; the next start copies it into its
    // flags.
    if (!(t->flags & TSD_TRACK_ACTIVE)) {
      t->data_flags = (u8)(on ? t->data_flags | TSD_TRACK_MUTED : t->data_flags & ~TSD_TRACK_MUTED);
    } else if (on) {
      t->flags |= TSD_TRACK_MUTED;
      t->data_flags |= TSD_TRACK_MUTED;
      // Notes already sounding would otherwise ring on until their gate ends. Active tracks have a
      // channel, so no test is needed.
      iop_TsdCutoffChannel(t->channel);
    } else {
      t->flags &= ~TSD_TRACK_MUTED;
      t->data_flags &= (u8)~TSD_TRACK_MUTED;
    }
  }
}

void iop_TsdSetSeqNoteFader(s32 id, s32 track, s32 value) {
  TsdTrack *t = fader_track(id, track);
  if (!t) return;
  // The fader belongs to the channel, so tracks that play on the same channel share it.
  t->channel->note_fader = (s16)value;
  iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_PITCH);
}

void iop_TsdSetSeqVolumeFader(s32 id, s32 track, s32 value) {
  TsdTrack *t = fader_track(id, track);
  if (!t) return;
  t->channel->volume_fader = (u8)value;
  tsd_channel_volume(t->channel);
  iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_VOLUME);
}

void iop_TsdSetSeqPanpotFader(s32 id, s32 track, s32 value) {
  TsdTrack *t = fader_track(id, track);
  if (!t) return;
  t->channel->pan_fader = (u8)value;
  iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_VOLUME);
}

s32 iop_TsdSetTrackPatchSet(s32 id, const void *set, u32 held) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return 0;
  TsdIntrOff off;
  // Faders go back first, so tracks the set does not name do not keep values from an earlier set.
  // This happens even if the set turns out to be unusable.
  iop_TsdResetChannelFader(q->device, 1);
  const u8 *p = (const u8 *)set;
  if (!p || held < TSD_PATCH_FIRST) {
    iop_printf("Tsd sequence %d: a patch set of 0x%x bytes holds no entries\n", id, held);
    return 0;
  }
  u32 entries = p[TSD_PATCH_ENTRIES];
  // The set's own entry count is cut down to what the bytes held can contain, so the loop below
  // stays inside them.
  const u32 room = (held - TSD_PATCH_FIRST) / TSD_PATCH_ENTRY;
  if (entries > room) {
    iop_printf("Tsd sequence %d: a patch set of %u entries has room for %u\n", id, entries, room);
    entries = room;
  }
  for (u32 i = 0; i < entries; ++i) {
    // In an entry, byte 2 is the track, bytes 4 and 5 a signed note offset, byte 6 the volume and
    // byte 7 the pan.
    const u8 *e = p + TSD_PATCH_FIRST + TSD_PATCH_ENTRY * i;
    const u8 number = e[2];
    if (number >= q->track_count || !track_at(q, number)->channel) {
      iop_printf("Tsd sequence %d: patch entry %u names track %u of %u\n", id, i, number, q->track_count);
      continue;
    }
    TsdChannel *c = track_at(q, number)->channel;
    c->note_fader = (s16)tsd_read_u16(e + 4);
    c->volume_fader = e[6];
    c->pan_fader = e[7];
    tsd_channel_volume(c);
    iop_TsdSetChannelVoiceEvent(c, TSD_EV_VOLUME | TSD_EV_PITCH);
  }
  return 0;
}

s32 iop_TsdSetSeqPatchNumber(s32 id, s32 number) {
  TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q || !q->patch_sets) return 0;
  const u8 *chunk = q->patch_sets;
  const u32 bytes = q->patch_bytes, count = chunk[TSD_PATCH_COUNT];
  if (!count) {
    iop_TsdErrorProc(TSD_ERR_NO_PATCH_SETS, (u32)id);
    return TSD_ERR_NO_PATCH_SETS;
  }
  // Compared as signed, so a negative number passes here and ends at the fader reset below.
  if (number >= (s32)count) {
    iop_TsdErrorProc(TSD_ERR_PATCH_RANGE, (u32)number);
    return TSD_ERR_PATCH_RANGE;
  }
  const u32 slot = TSD_PATCH_OFFSETS + 2 * (u32)number;
  // Set offsets are 16 bits and count from the start of the chunk. An offset of 0 marks an empty
  // set.
  const u32 offset = number >= 0 && slot + 2 <= bytes ? tsd_read_u16(chunk + slot) : 0;
  // Refuses a slot outside the chunk, an offset outside it, or a set too near the end to hold its
  // head. After the message the faders are still reset.
  if (number >= 0 && (slot + 2 > bytes || offset > bytes || (offset && bytes - offset < TSD_PATCH_FIRST)))
    iop_printf("Tsd sequence %d: patch set %d lies outside its chunk of 0x%x bytes\n", id, number, bytes);
  else if (offset)
    return iop_TsdSetTrackPatchSet(id, chunk + offset, bytes - offset);
  // A negative number or an empty set: the faders only.
  TsdIntrOff off;
  iop_TsdResetChannelFader(q->device, 1);
  return 0;
}

void iop_TsdSetSeqSignal(s32 id, s32 value) {
  if (TsdSequence *q = iop_TsdGetSequencePtr(id)) q->signal = (u8)value;
}

void iop_TsdSetSeqStopCallback(s32 id, u32 value) {
  if (TsdSequence *q = iop_TsdGetSequencePtr(id)) q->stop_callback = value;
}

s32 iop_TsdGetSeqPlayStatus(s32 id) {
  const TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return TSD_ERR_SEQUENCE_NOT_FOUND;
  if (!(q->flags & TSD_SEQ_PLAYING)) return 0;
  // The low part is the state and the high bits show running fades: 0x40001 is a playing sequence
  // whose volume is fading.
  s32 status = (q->flags & TSD_SEQ_STARTED) ? 2 : 1;
  if (fade_running(q->tempo_scale)) status |= 0x10000;
  if (fade_running(q->note)) status |= 0x20000;
  if (fade_running(q->volume)) status |= 0x40000;
  if (fade_running(q->pan)) status |= 0x80000;
  return status;
}

s32 iop_TsdGetSeqPlayTime(s32 id, TsdTimeCode *tc) {
  const TsdSequence *q = iop_TsdGetSequencePtr(id);
  if (!q) return TSD_ERR_SEQUENCE_NOT_FOUND;
  // The tick adds the tempo scale to play_time, so the time shown runs slower or faster with the
  // tempo, and dividing by 256 turns it back into ticks.
  iop_TsdGetTimeCode(q->play_time / 256, tc);
  tc->seq_ticks = q->seq_ticks;
  return 0;
}

void iop_TsdGetTimeCode(u32 ticks, TsdTimeCode *tc) {
  // There are 500 ticks to a second. 945250 ticks give 0 hours, 31 minutes, 30 seconds and 250
  // subticks.
  tc->hours = (u16)(ticks / 1800000);
  tc->minutes = (u8)(ticks / 30000 % 60);
  tc->seconds = (u8)(ticks / 500 % 60);
  tc->frame = (u8)(ticks % 500 * 30 / 1000);
  tc->zero = 0;
  tc->subticks = (u16)(ticks % 500);
}

void iop_TsdSetSeqReverb(TsdSequence *q) {
  iop_TsdSpuDmaCompleted(1);
  bool changed[2] = {false, false};
  // Bit 0 of the flags selects core 0 and bit 1 core 1. Both cores get their parameters before
  // either is enabled, and a core whose parameters did not change is left alone.
  for (s32 core = 0; core < 2; ++core)
    if (q->reverb_flags & (1 << core))
      changed[core] = iop_TsdSetReverbParameter(q->reverb_type + 256 * core, q->reverb_depth, q->reverb_delay,
                                                q->reverb_feedback) != 0;
  for (s32 core = 0; core < 2; ++core)
    if (changed[core]) {
      iop_TsdReverbClearCompleted(core);
      iop_TsdEnableReverbParam(core);
    }
}

void iop_TsdPcMuteTracks(TsdSequence *q) {
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack *t = track_at(q, i);
    // Stored in data_flags as well, so the mute outlasts a restart. Track 0 is included here,
    // unlike in iop_TsdSetSeqMute.
    t->data_flags |= TSD_TRACK_MUTED;
    // Only a track that is not muted yet is cut off, so the poll can call this again and again.
    if ((t->flags & TSD_TRACK_ACTIVE) && !(t->flags & TSD_TRACK_MUTED)) {
      t->flags |= TSD_TRACK_MUTED;
      iop_TsdCutoffChannel(t->channel);
    }
  }
}

void iop_TsdPcMusicPoll(void) {
  if (!(w.status & TSD_INITIALISED)) return;  // after shut-down the records are gone
  for (TsdSequence *q = w.sequences; q; q = q->next) {
    if (q->group != 0 || !iop_pc_music_replaced((s32)q->id)) continue;
    // Repeated at each poll because iop_TsdSetSeqMute can unmute tracks in between.
    iop_TsdPcMuteTracks(q);
    iop_pc_music_state((s32)q->id, (q->flags & TSD_SEQ_PLAYING) ? 1 : 0, tsd_seq_music_gain(q));
  }
}

TsdSequence *iop_TsdSetSeqABRepeat(s32 id) { return iop_TsdGetSequencePtr(id); }
TsdSequence *iop_TsdGetPlayMeasure(s32 id) { return iop_TsdGetSequencePtr(id); }
TsdSequence *iop_TsdGetSeqLyric(s32 id) { return iop_TsdGetSequencePtr(id); }
s32 iop_TsdGetSeqCuePoint(s32 id) {
  (void)id;
  return 0;
}

// --- the tick ----------------------------------------------------------------------------------

void iop_TsdMainSequenceProcess(TsdWork *work) {
  for (TsdSequence *q = work->sequences; q; q = q->next) {
    if (!(q->flags & TSD_SEQ_PLAYING)) continue;
    // The tempo fade runs first so that this tick's step already uses the new increment.
    if (fade_running(q->tempo_scale)) {
      iop_TsdCalculateModulate(&q->tempo_scale);
      tsd_seq_increment(q);
    }
    if (fade_running(q->note)) iop_TsdSetMidiDeviceNote(q->device, iop_TsdCalculateModulate(&q->note) >> 16);
    if (fade_running(q->volume)) iop_TsdSetMidiDeviceVolume(q->device, iop_TsdCalculateModulate(&q->volume) >> 16);
    if (fade_running(q->pan)) iop_TsdSetMidiDevicePanpot(q->device, iop_TsdCalculateModulate(&q->pan) >> 16);
    ++q->play_ticks;
    // The increment is taken off, and each time the sum falls below 0 one sequencer tick runs and
    // 65536 is added back. At 25165 from 0: the first call runs a tick and leaves 40371, the
    // second leaves 15206, the third runs a tick and leaves 55577. An increment above 65536 can
    // run several in one call.
    q->accumulator = tsd_add(q->accumulator, -q->increment);
    q->play_time += (u32)(q->tempo_scale.value >> 16);
    while (q->accumulator < 0) {
      q->accumulator += TICK_ONE;
      if (++q->tick >= q->ticks_per_beat) {
        q->tick = 0;
        if (++q->beat >= q->beats_per_measure) {
          q->beat = 0;
          ++q->measure;
        }
      }
      // Counted afresh by the track routine below. A track that ends during this tick is still
      // counted, so the sequence ends on the next one.
      q->active_tracks = 0;
      // Gates run before the events, so a note started in this tick does not lose a step of its
      // gate at once.
      iop_TsdNormalTrackEffect(q);
      iop_TsdNormalTrackGate(q);
      if (q->track_kind == 0)
        iop_TsdNormalTrackSequence(q);
      else
        iop_TsdEffectTrackSequence(q);
      if (!q->active_tracks) {
        // All tracks are done: neither flag is left, so only a new start plays it again.
        q->flags &= ~TSD_SEQ_PLAYING;
        break;
      }
      ++q->seq_ticks;
      // The volume has come down to 0: the sequence is held with the started flag, so a resume can
      // take it up where it stopped.
      if (!q->volume.value) {
        q->flags = (u16)((q->flags | TSD_SEQ_STARTED) & ~TSD_SEQ_PLAYING);
        iop_TsdCutoffDevive(q->device);
        break;
      }
    }
  }
}

void iop_TsdNormalTrackEffect(TsdSequence *q) {
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack *t = track_at(q, i);
    if (!(t->flags & TSD_TRACK_ACTIVE) || !t->fade_flags) continue;
    TsdChannel *c = t->channel;
    if (t->fade_flags & TSD_FADE_BEND) {
      // Bend and pan go to the channel with their fraction, while the volume is cut to its whole
      // part in volume_from_track.
      c->bend = iop_TsdCalculateModulate(&t->bend);
      // The bit is dropped once the fade has made its last step, after which the track costs
      // nothing here.
      if (!fade_running(t->bend)) t->fade_flags &= ~TSD_FADE_BEND;
      iop_TsdSetChannelVoiceEvent(c, TSD_EV_PITCH);
    }
    if (t->fade_flags & TSD_FADE_VOLUME) {
      iop_TsdCalculateModulate(&t->volume);
      if (!fade_running(t->volume)) t->fade_flags &= ~TSD_FADE_VOLUME;
      volume_from_track(c, t);
    }
    if (t->fade_flags & TSD_FADE_PAN) {
      c->pan = iop_TsdCalculateModulate(&t->pan);
      if (!fade_running(t->pan)) t->fade_flags &= ~TSD_FADE_PAN;
      iop_TsdSetChannelVoiceEvent(c, TSD_EV_VOLUME);
    }
    if (t->fade_flags & TSD_FADE_OUT) {
      // The last step cuts the channel and ends the track; the steps before it lower the velocity
      // of the voices already sounding.
      if (t->fade_out <= 1) {
        iop_TsdCutoffChannel(c);
        t->flags = 0;
        t->fade_flags = 0;
        t->fade_out = 0;
      } else {
        --t->fade_out;
        t->level = tsd_add(t->level, t->level_step);
        iop_TsdSetChannelVoiceVelocity(c, t->level >> 16);
      }
    }
  }
}

void iop_TsdNormalTrackGate(TsdSequence *q) {
  TsdMidiDevice *d = q->device;
  if (!d) return;
  for (u32 i = 0; i < d->channels; ++i) {
    TsdChannel *c = &d->channel[i];
    for (TsdVoice *v = c->voices; v; v = v->next) {
      if (!v->gate || v->gate == -1) continue;  // -1 never ends
      // A gate of 3 gives the key-off on the third tick and then rests at 0, which is skipped. The
      // voice is still used after the key-off, so that call must leave it in the list.
      if (v->gate == 1) iop_TsdKeyoffChannelVoice(c, v);
      --v->gate;
    }
  }
}

void iop_TsdNormalTrackSequence(TsdSequence *q) {
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack *t = track_at(q, i);
    if (!(t->flags & TSD_TRACK_ACTIVE)) continue;
    ++q->active_tracks;
    // Events are read until a command sets a wait. A wait of 24 becomes 23 in the same tick, and
    // the next events are read 24 ticks after these.
    for (u32 events = 0; t->wait == 0; ++events) {
      const u8 *at = t->pos;
      if (events == TSD_SEQ_EVENT_CAP) {
        stuck(q, t, at);
        break;
      }
      if (!tsd_track_holds(t, at, 1)) {
        leave(q, t, at);
        break;
      }
      if (*at >= 0x80) {
        t->pos = tsd_seq_command(q, t, at);
        // A command may end the track, and its wait can still be 0 then, so the flags have to be
        // tested or reading would go on.
        if (!(t->flags & TSD_TRACK_ACTIVE)) break;
      } else {
        music_note(q, t, at);
        if (!(t->flags & TSD_TRACK_ACTIVE)) break;
      }
    }
    --t->wait;
  }
}

void iop_TsdEffectTrackSequence(TsdSequence *q) {
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack *t = track_at(q, i);
    if (!t->flags) continue;
    ++q->active_tracks;
    // It has been counted as active, which keeps the sequence playing until the track's flags are
    // cleared elsewhere.
    if (!t->start) continue;  // a wave effect: no stream, the track waits
    if (t->wait) {
      --t->wait;
      continue;
    }
    // Kept outside the loop, so events that take no time still add up to the limit.
    u32 events = 0;
    for (;;) {
      t->flags &= ~(TSD_TRACK_TIE | TSD_TRACK_SLUR | TSD_TRACK_REST);
      // A tie has no key of its own, so it plays the last key for the length of its wait.
      TsdKeyon pending{(u8)(t->level >> 16), t->last_key, 0};
      bool have = false;
      // Reads until something takes up time: a rest, or a tie. Notes set the tie flag too, so it
      // also ends the reading after a note.
      while (t->flags && !(t->flags & (TSD_TRACK_TIE | TSD_TRACK_REST))) {
        const u8 *at = t->pos;
        if (events++ == TSD_SEQ_EVENT_CAP) {
          stuck(q, t, at);
          break;
        }
        if (!tsd_track_holds(t, at, 1)) {
          leave(q, t, at);
          break;
        }
        if (*at >= 0x80) {
          t->pos = tsd_seq_command(q, t, at);
          if (t->flags & TSD_TRACK_TIE) {
            pending.gate = t->wait;
            have = true;
          }
          continue;
        }
        if (!tsd_track_holds(t, at, 3)) {
          leave(q, t, at);
          break;
        }
        // An effect note takes its velocity from the track's level and has no length bits: the low
        // four bits choose the key within the octave, and a 16-bit length follows.
        pending = TsdKeyon{(u8)(t->level >> 16), (u8)(t->octave + (*at & 0x0F)), tsd_read_u16(at + 1)};
        have = true;
        t->wait = pending.gate;
        t->flags |= TSD_TRACK_TIE;
        t->pos = at + 3;
      }
      if (!t->flags) {
        --t->wait;
        break;
      }
      // In slur mode the next note is taken as slurred, unless the scan meets a rest or a slur off
      // before it.
      if (t->flags & TSD_TRACK_SLUR_MODE) t->flags |= TSD_TRACK_SLUR;
      look_ahead(q, t);
      if (!t->flags) break;
      // A length of 0 takes no time, so the next event is read in the same tick and the note just
      // read is not played.
      if (!t->wait) continue;
      if (have) {
        TsdKeyon k = pending;
        // A gate of -1 is kept as it is, since it means no end. A length of 48 gives 46 at ratio
        // 15, 24 at ratio 8 and the full 48 at ratio 16. The result is at least 1, because a gate
        // of 0 would never be counted down to a key-off.
        if (k.gate != -1) {
          if (t->gate_ratio == 15)
            k.gate -= 2;
          else if (t->gate_ratio != 16)
            k.gate = t->gate_ratio * k.gate / 16;
          if (k.gate < 1) k.gate = 1;
        }
        t->last_key = t->key = k.key;
        key_on(q, t, k);
        // Set after the key-on, so this note started under the flag left by the one before, and
        // the new value is there for the next.
        if (t->flags & TSD_TRACK_SLUR)
          t->channel->flags |= TSD_CH_LEGATO;
        else
          t->channel->flags &= ~TSD_CH_LEGATO;
      }
      --t->wait;
      break;
    }
  }
}

}  // extern "C"
