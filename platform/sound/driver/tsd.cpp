// The sound driver's core: its work record, start-up and shut-down, the 2 ms
// tick and the list of procedures hung on it, error reports, the data-block
// check and the random generator.
#include "platform/sound/driver/tsd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_effect.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_midi_input.h"
#include "platform/sound/driver/tsd_output.h"
#include "platform/sound/driver/tsd_pcm_stream.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_stream.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/libsd.h"

extern "C" {
// The record is global because the interrupt handlers installed below get its address as their
// user pointer, while the rest of the file reaches the same record as w.
TsdWork iop_TsdWork;
}

namespace {

constexpr u32 STATUS_STARTED = TSD_INITIALISED | TSD_START_BITS | TSD_TIMER_RUNNING;  // 0x8E01
constexpr u32 RANDOM_SEED = 0x12345678;
constexpr s32 LINE_SPU2 = 36, LINE_SPU2_DMA = 40, LINE_DMA4 = 9;
constexpr u32 DRIVER_AREA = 4032;
constexpr u32 STREAM_AREA = 8192;
constexpr u32 REVERB_TYPE = 4;  // the work areas are reserved for it
constexpr u32 REVERB_DEPTH = 0x2800;
// Bit 0 of an entry selects the core, so the four cover left and right of both cores.
const u16 MASTER_VOLUMES[4] = {SD_P_MVOLL, SD_P_MVOLR, SD_P_MVOLL | 1, SD_P_MVOLR | 1};

TsdWork &w = iop_TsdWork;
bool oddity_seen[TSD_ODD_KINDS];

// The code is narrowed to the type of its field. All three kinds of report share error_detail, so
// it belongs to whichever came last.
template <typename T>
void raise(T &field, s32 code, u32 value) {
  field = (T)code;
  w.error_detail = value;
}

// Step 6 of start-up: each core's reverb record and its work area directly
// below the area's end.
void reserve_reverb_areas() {
  static const struct {
    u32 end;
    u16 type;
  } cores[2] = {{TSD_SPU_MEMORY, TSD_SPU_REV_CORE0}, {0x1E0000, TSD_SPU_REV_CORE1}};
  w.reverb_cleared = 0;
  for (int k = 0; k < 2; ++k) {
    TsdReverb &r = w.output.reverb[k];
    r.area_end = cores[k].end;
    r.type = 255;
    u32 size = iop_SpuReverbWorkSize[REVERB_TYPE];
    // The start is counted back from the end, so the area finishes exactly at the end whatever the
    // work size of the type is.
    r.area_start = iop_TsdSpuMallocAdrs(size, cores[k].end - size, cores[k].type);
  }
}

// Runs after reserve_reverb_areas, which fills in the records. The two parameter calls differ only
// in bit 8 of the first argument: 4, then 0x104.
void start_reverb() {
  iop_TsdSetReverbParameter(REVERB_TYPE, REVERB_DEPTH, 0, 0);
  iop_TsdSetReverbParameter(0x100 | REVERB_TYPE, REVERB_DEPTH, 0, 0);
  iop_TsdSetReverb(0, 1);
  iop_TsdSetReverb(1, 1);
  iop_TsdReverbClearCompleted(0);
  iop_TsdEnableReverbParam(0);
  iop_TsdEnableReverbParam(1);
}

// A start-up that cannot hold its own records leaves the driver as it was
// before: not initialised, no timer running.
void *refuse_start(bool timer_started) {
  if (timer_started) {
    iop_TsdQuitInterrupt();
    iop_StopHardTimer(w.timer);
  }
  // Cleared before the report, since iop_TsdErrorProc sets TSD_ERROR_RAISED in the same word and
  // clearing later would lose it.
  w.status = 0;
  iop_TsdErrorProc(TSD_ERR_NO_MEMORY, 0);
  return nullptr;
}

// Copying lets p have any alignment; the bytes are taken in the host's order.
u32 read_u32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

}  // namespace

void tsd_module_start(void) {
  iop_TsdStart(0, nullptr);
  iop_start(0, nullptr);
}

void tsd_block_poll(void) {
  iop_TsdPcMusicPoll();
  iop_TsdPcStreamPoll();
}

extern "C" {

s32 iop_TsdStart(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  iop_printf("TSD Ver 2.5.0.020108,%04x.%02x\n", 0x60, 1);
  iop_RegisterLibraryEntries(nullptr);
  return 0;
}

// Returns the arena on success and null on refusal. A second start-up without iop_TsdQuit between
// is refused before the lists are touched.
void *iop_TsdInit(void *arena, s32 size, u32 options) {
  iop_printf("Tsd sound driver 2.5 start\n");
  if (w.status & TSD_INITIALISED) {
    iop_TsdErrorProc(TSD_ERR_INITIALISED, 0);
    return nullptr;
  }
  // Bit 0 of options sets TSD_CALLER_TIMER, after which iop_TsdEnable and iop_TsdDisable leave the
  // hard timer alone.
  w.status = STATUS_STARTED | ((options & 1) ? (u32)TSD_CALLER_TIMER : 0u);
  w.random = RANDOM_SEED;
  w.sequences = nullptr;
  w.effect_sequence = nullptr;
  w.effect_sets = nullptr;
  w.wave_banks = nullptr;
  w.midi_devices = nullptr;
  w.ticks = 0;
  w.wave_transfer_irqs = w.stream_irqs = w.spu2_irqs = 0;
  w.pcm_callback = w.vag_callback = w.irq_callback = nullptr;
  iop_TsdMidi.active = 0;
  // A new arena: the devices and copies of an earlier start-up are gone.
  iop_TsdMidi.device = nullptr;
  iop_TsdMidi.count = 0;
  iop_TsdDebWork.device = nullptr;
  iop_TsdDebWork.channel = nullptr;
  iop_TsdDebWork.effect = nullptr;

  if (!iop_TsdInitMainMemoryManager(arena, size)) return refuse_start(false);
  iop_TsdInitSpuMemoryManager();
  if (!iop_TsdInitDmaManager()) return refuse_start(false);
  iop_TsdInitVoiceManager();
  iop_TsdInitTimer();
  iop_TsdInitInterrupt();
  iop_TsdInitOutputControl();

  // From here the timer and interrupt lines have been set up, so a refusal passes true to have
  // them stopped as well.
  TsdSequence *fx = iop_TsdMakeEffectSequenceRec(44, 0);
  if (!fx) return refuse_start(true);
  w.effect_sequence = fx;
  // The tick may already be running: next is set before the head moves, so a tick in between finds
  // either the old list or the complete new one.
  fx->next = w.sequences;
  w.sequences = fx;

  reserve_reverb_areas();
  start_reverb();

  // Comes after the reverb areas, which need fixed addresses; these two blocks go wherever the
  // allocator finds room.
  iop_TsdSpuMalloc(DRIVER_AREA, TSD_SPU_DRIVER);
  w.stream_area = iop_TsdSpuMalloc(STREAM_AREA, TSD_SPU_STREAM);
  w.stream_area_word = 0x8000;
  return arena;
}

// Hands the arena back to the caller. The timer number stays in the record for the next start-up,
// and a second call is refused because the status is already 0.
void *iop_TsdQuit(void) {
  if (!(w.status & TSD_INITIALISED)) {
    iop_TsdErrorProc(TSD_ERR_NOT_INITIALISED, 0);
    return nullptr;
  }
  w.status = 0;
  iop_TsdQuitInterrupt();
  iop_TsdQuitTimer();
  iop_TsdCompellingKeyoff();
  w.func_error = 0;
  w.seq_error = 0;
  w.error_detail = 0;
  return w.arena;
}

// Interrupts are off throughout, so no tick sees some devices suspended and others not. Afterwards
// TSD_SUSPENDED makes each tick return at once.
void iop_TsdSuspend(void) {
  iop_CpuDisableIntr();
  iop_TsdSuspendDeviceAll();
  iop_TsdSuspendPcmStream();
  iop_TsdSuspendVagStream();
  for (u16 p : MASTER_VOLUMES) iop_sceSdSetParam(p, 0);
  w.status |= TSD_SUSPENDED;
  iop_CpuEnableIntr();
  iop_printf("Tsd suspend\n");
}

void iop_TsdResume(void) {
  iop_CpuDisableIntr();
  iop_TsdResumeDeviceAll();
  iop_TsdResumePcmStream();
  iop_TsdResumeVagStream();
  // A fixed level, not the one in force before the suspend.
  for (u16 p : MASTER_VOLUMES) iop_sceSdSetParam(p, 0x3FFF);
  w.status &= ~TSD_SUSPENDED;
  iop_CpuEnableIntr();
  iop_printf("Tsd resume\n");
}

// Answers 0 without touching the timer when it already runs or when the caller supplies the ticks.
s32 iop_TsdEnable(void) {
  if (w.status & (TSD_TIMER_RUNNING | TSD_CALLER_TIMER)) return 0;
  s32 r = iop_StartHardTimer(w.timer);
  w.status |= TSD_TIMER_RUNNING;
  return r;
}

s32 iop_TsdDisable(void) {
  if (!(w.status & TSD_TIMER_RUNNING) || (w.status & TSD_CALLER_TIMER)) return 0;
  s32 r = iop_StopHardTimer(w.timer);
  w.status &= ~TSD_TIMER_RUNNING;
  return r;
}

s32 iop_TsdInitTimer(void) {
  u64 clocks = 0;
  // Converts a thousand ticks' worth and divides afterwards, so the fraction is cut once, at the
  // end: for a 2 ms tick, the clocks of 2 seconds over 1000.
  iop_USec2SysClock(TSD_TICK_USEC * 1000, &clocks);
  w.tick_period = (u32)(clocks / 1000);
  // The IOP kernel cannot free a hard timer: a second start-up takes back
  // the one of the first.
  if (w.timer <= 0) w.timer = iop_AllocHardTimer(1, 32, 1);
  if (w.timer <= 0) {
    iop_printf("Tsd no hard timer\n");
    return -1;
  }
  iop_SetTimerHandler(w.timer, w.tick_period, iop_TsdMainInterruptProcess, &w);
  iop_SetupHardTimer(w.timer, 1, 0, 1);
  return iop_StartHardTimer(w.timer);
}

s32 iop_TsdQuitTimer(void) {
  s32 r = iop_StopHardTimer(w.timer);
  iop_printf("TSD2 - Release timer interrupt.\n");
  return r;
}

// The handlers go in before the lines are enabled, so no interrupt arrives without one.
s32 iop_TsdInitInterrupt(void) {
  iop_sceSdSetSpu2IntrHandler(iop_TsdIrqInterruptProcess, &w);
  iop_sceSdSetTransIntrHandler(0, iop_TsdWaveTransferInterruptProcess, &w);
  iop_CpuEnableIntr();
  iop_EnableIntr(LINE_SPU2);
  iop_EnableIntr(LINE_SPU2_DMA);
  iop_EnableIntr(LINE_DMA4);
  return 0;
}

s32 iop_TsdQuitInterrupt(void) {
  s32 old;
  iop_DisableIntr(LINE_SPU2, &old);
  iop_DisableIntr(LINE_SPU2_DMA, &old);
  iop_DisableIntr(LINE_DMA4, &old);
  return 0;
}

// Returning the period asks for the next tick after the same count.
u32 iop_TsdMainInterruptProcess(void *work) {
  iop_TsdSeqInterruptProcess((TsdWork *)work);
  return ((TsdWork *)work)->tick_period;
}

// While suspended it returns before counting, so ticks stands still. Sequences and LFOs run before
// the key-on and key-off calls, and the linked procedures come last.
s32 iop_TsdSeqInterruptProcess(TsdWork *work) {
  if (work->status & TSD_SUSPENDED) return 0;
  const u32 start = iop_GetTimerCounter(work->timer);
  // True on odd counts (1, 3, 5), so the common control runs on every other tick, starting with
  // the first.
  if (++work->ticks & 1) iop_TsdCommonControl(work);
  iop_TsdMainSequenceProcess(work);
  iop_TsdMidiTrackSequence();
  iop_TsdGetEnvx();
  iop_TsdLfoControlProc(work);
  iop_TsdVoiceEvent();
  iop_TsdSetVoiceKeyon();
  iop_TsdSetVoiceKeyoff();
  for (TsdProc *p = work->procs; p;) {
    TsdProc *next = p->next;  // a procedure may unlink itself
    p->callback(work, p->user);
    p = next;
  }
  const u32 end = iop_GetTimerCounter(work->timer);
  // If the counter restarted during the tick, end is below start; that tick is left out of both
  // sums, which keeps their quotient a true mean.
  if (end >= start) {
    work->tick_clocks += end - start;
    ++work->ticks_measured;
  }
  return 0;
}

s32 iop_TsdIrqInterruptProcess(s32 core_bit, void *work) {
  TsdWork &t = *(TsdWork *)work;
  t.status |= TSD_IN_IRQ_HANDLER;
  ++t.spu2_irqs;
  // The handler gets a core bit but the callback a core number: 1 becomes 0, 2 becomes 1.
  if (t.irq_callback) t.irq_callback(core_bit - 1, t.irq_user);
  t.status &= ~TSD_IN_IRQ_HANDLER;
  return 0;
}

s32 iop_TsdStreamInterruptProcess(s32 channel, void *work) {
  TsdWork &t = *(TsdWork *)work;
  t.status |= TSD_IN_TRANSFER_HANDLER;
  ++t.stream_irqs;
  if (t.pcm_callback) t.pcm_callback(channel, t.pcm_user);
  t.status &= ~TSD_IN_TRANSFER_HANDLER;
  return 0;
}

TsdWork *iop_TsdGetGlobalWorkPtr(void) { return &w; }

// Start-up clears all three callbacks, so they must be set after iop_TsdInit.
void iop_TsdSetPcmStreamCallback(TsdCallback callback) { w.pcm_callback = callback; }
void iop_TsdSetVagStreamCallback(TsdCallback callback) { w.vag_callback = callback; }
void iop_TsdSetIrqCallback(TsdCallback callback) { w.irq_callback = callback; }

void iop_TsdErrorProc(s32 code, u32 value) {
  raise(w.func_error, code, value);
  iop_printf("Tsd function error : %d,0x%08x\n", code, value);
  w.status |= TSD_ERROR_RAISED;
}

// Unlike the two error reports, a warning leaves TSD_ERROR_RAISED alone.
void iop_TsdWarringProc(s32 code, u32 value) {
  raise(w.warning, code, value);
  iop_printf("Tsd function warning : %d,0x%08x\n", code, value);
}

void iop_TsdSeqErrorProc(s32 code, u32 value) {
  raise(w.seq_error, code, value);
  w.status |= TSD_ERROR_RAISED;
}

s32 iop_TsdGetFuncErrorCode(void) { return w.func_error; }

// The sequence error, the detail value and TSD_ERROR_RAISED stay as they are.
void iop_TsdResetFuncErrorCode(void) {
  w.func_error = 0;
  w.warning = 0;
}

// Adds up the block as 32-bit words, wrapping; an intact block sums to 0. Bytes 8 to 11 hold its
// length, hence the minimum of 12.
u32 iop_TsdGetCheckSum(const void *block, u32 held) {
  const u8 *p = (const u8 *)block;
  if (!p || held < 12) {
    iop_printf("Tsd data check: a block of 0x%x bytes has no length\n", held);
    return 1;  // never zero: the check fails
  }
  const u32 length = read_u32(p + 8);
  if (length > held) {
    iop_printf("Tsd data check: block length 0x%x beyond the 0x%x bytes held\n", length, held);
    return 1;  // never zero: the check fails
  }
  u32 sum = 0;
  // Rounds up to whole words: length 14 gives 17 / 4 = 4. The 64-bit sum keeps a length near the
  // 32-bit limit from wrapping to a few words.
  const u32 words = (u32)(((u64)length + 3) / 4);
  for (u32 i = 0; i < words; ++i) {
    const u32 at = i * 4;
    if (at + 4 <= held) {
      sum += read_u32(p + at);
    } else {
      u8 last[4] = {0, 0, 0, 0};  // bytes past the block count as zero
      // Here at < length <= held, so 1 to 3 bytes are copied: with 14 bytes held, the word at 12
      // takes 2 and two zeros.
      memcpy(last, p + at, held - at);
      sum += read_u32(last);
    }
  }
  return sum;
}

// The magic is tested first, so a block of another kind gives TSD_ERR_MAGIC whatever its sum; any
// sum but 0 gives TSD_ERR_CHECKSUM.
s32 iop_TsdCheckData(const void *block, u32 magic, u32 held) {
  if (!block || held < 4 || read_u32((const u8 *)block) != magic) return TSD_ERR_MAGIC;
  return iop_TsdGetCheckSum(block, held) ? TSD_ERR_CHECKSUM : 0;
}

s32 iop_TsdCheckSumMusicData(void) { return 0; }

// A state of 0 would yield 0 for good, so iop_TsdInit must plant the seed after tsd_reset. From
// 0x12345678 the first step gives 0xBEC45678, the second 0x413B2BF0, and the answer is 0x2BF0.
s32 iop_TsdGetRSRandom(void) {
  s32 x = (s32)w.random;
  x ^= (s32)((u32)x << 17);
  // This shift is signed and copies the sign bit down; an unsigned one would give another
  // sequence.
  x ^= x >> 15;
  w.random = (u32)x;
  return x & 0x7FFF;
}

// Appends at the tail, so procedures run in the order they were linked. The list holds the
// caller's own record, which must stay alive until unlinked and must not be in the list already,
// or its next would come to point at itself.
TsdProc *iop_TsdLinkProc(TsdProc *proc, TsdProcFunc callback, void *user) {
  proc->state = TSD_PROC_LINKED;
  proc->reserved = 0;
  proc->callback = callback;
  proc->user = user;
  proc->next = nullptr;
  TsdProc **at = &w.procs;
  while (*at) at = &(*at)->next;
  *at = proc;
  return proc;
}

// Walking the links rather than the records treats the head like any other entry. A record that is
// not in the list only has its state cleared.
void iop_TsdUnlinkProc(TsdProc *proc) {
  for (TsdProc **at = &w.procs; *at; at = &(*at)->next)
    if (*at == proc) {
      *at = proc->next;
      break;
    }
  proc->state = 0;
}

}  // extern "C"

// Each kind prints once until tsd_reset; a new iop_TsdInit does not rearm it. Text beyond 255
// characters is cut.
void tsd_note_oddity(TsdOddity kind, const char *fmt, ...) {
  if (kind >= TSD_ODD_KINDS || oddity_seen[kind]) return;
  oddity_seen[kind] = true;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  iop_printf("%s (noted once)\n", line);
}

// Goes further than iop_TsdQuit: the timer number and the procedure list are forgotten too, so the
// next start-up allocates a timer anew.
void tsd_reset(void) {
  memset(&iop_TsdWork, 0, sizeof iop_TsdWork);
  memset(oddity_seen, 0, sizeof oddity_seen);
  tsd_stream_reset();
  iop_TsdMidi = TsdMidiInput{};
  iop_TsdDebWork.device = nullptr;
  iop_TsdDebWork.channel = nullptr;
  iop_TsdDebWork.effect = nullptr;
  iop_TsdDebWork.size = 0;
}
