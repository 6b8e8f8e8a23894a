// The event play control and its time charts. Charts and camera packs come
// from a scene's resource pack through the script: a chart is read only
// after its entries, names and curves were found inside its file, and the
// relocation that turns its offsets into addresses happens once.
#include "game1/script/natives/play_control.h"

#include <cmath>
#include <cstring>

#include "game1/actors/fcurve.h"
#include "game1/engine/db.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm_internal.h"
#include "platform/console/display.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

// Frame numbers from packs and scripts are multiplied by this to become the seconds in which time,
// start and end are kept; frame 90 is about 3 seconds.
constexpr f32 kFrame = 0.033333335f;
// One hundred frames of kFrame.
constexpr f32 kDefaultEnd = 3.3333335f;
constexpr u32 kCamMagic = 0x004D4143u;  // "CAM" and a zero byte
constexpr u32 kPackHead = 12;           // start frame at 8, end frame at 10
constexpr int kStickDeadZone = 40;
constexpr u32 kNameBytes = 256;

// State kept beside the script-visible record. The chart and pack pointers work as tickets: a
// pointer in the record is followed only when it equals the one noted here.
struct PlayState {
  const void *chart = nullptr;  // the accepted chart and its size
  u32 chart_bytes = 0;
  const void *pack = nullptr;  // the accepted camera pack and its size
  u32 pack_bytes = 0;
  u32 steps = 0;  // steps since the last set-up
  bool log_read = false;
  bool log_on = false;
  PlayCameraCalls calls{TCAMERA_transMPack, TCAMERA_transMPack2};
};
PlayState ps;

// Chart and pack fields are copied out byte by byte because nothing here demands that their
// offsets be aligned.
template <typename T>
T load(const u8 *p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
void store(u8 *p, T v) {
  memcpy(p, &v, sizeof v);
}

// A word of the chart as an offset from its start: before relocation it is
// one, after it an address inside the chart.
u32 chart_offset(const u8 *base, u32 word) {
  // A chart can be checked again after it was relocated, so the flag decides how a word is read.
  // With the chart at 0x1000 a relocated word 0x1040 gives 0x40. An address below the chart wraps
  // to a huge offset, which the callers' test against the file size turns down.
  return base[TCH_RELOCATED_AT] == 1 ? word - (u32)(uintptr_t)base : word;
}

// Bytes of the track curve at `at` that fit in `room`, or 0.
u32 curve_bytes(const u8 *c, u32 room) {
  if (room < 4) return 0;
  const u16 count = load<u16>(c), kind = load<u16>(c + 2);
  // The kind decides the size: kind 1 has one fixed value after its head, kind 3 has count keys,
  // and other kinds are measured as the 4-byte head alone.
  if (kind == 1) return room >= 8 ? 8 : 0;
  if (kind != 3) return 4;
  u32 at = 4;
  for (u32 i = 0; i < count; i++) {
    // at starts at 4, with room already known to be 4 or more, and grows only by sizes that were
    // found to fit, so room - at cannot wrap.
    if (room - at < 8) return 0;
    const u16 k = load<u16>(c + at);
    // Keys differ in length: key kind 1 takes 16 bytes, kinds 0, 2 and 3 take 8, and higher kinds
    // make the curve unacceptable. A curve with a key of kind 1 and one of kind 2 thus measures 4
    // + 16 + 8 = 28.
    const u32 size = k == 1 ? 16 : k <= 3 ? 8 : 0;
    if (size == 0 || room - at < size) return 0;
    at += size;
  }
  return at;
}

// Offset of entry `index` (index <= count), or 0 when the table leaves the file.
u32 entry_at(const u8 *base, u32 bytes, u32 index) {
  // Entries have no fixed size, so the table is walked from its start. If entry 0 has two curves
  // it takes 8 + 8 bytes, and entry 1 begins at 32 + 16 = 48. Since no entry can begin at 0, that
  // value is free to mean failure.
  u32 at = TCH_ENTRIES_AT;
  for (u32 i = 0; i < index; i++) {
    if (at > bytes || bytes - at < 8) return 0;
    const u32 size = 8 + 4u * load<u16>(base + at);
    if (bytes - at < size) return 0;
    at += size;
  }
  return at;
}

// The whole chart lies inside its file: entries, names with their ends,
// curves with their keys.
const char *chart_fault(const u8 *base, u32 bytes) {
  if (bytes < TCH_ENTRIES_AT) return "it is shorter than its head";
  if (base[TCH_RELOCATED_AT] > 1) return "its relocated flag is neither 0 nor 1";
  const u32 count = load<u16>(base + TCH_COUNT_AT);
  for (u32 i = 0; i < count; i++) {
    const u32 at = entry_at(base, bytes, i);
    // entry_at proves only the entries before i, so the head and curve words of entry i itself are
    // measured here. The 8-byte test comes first because the next one reads the count from that
    // head.
    if (!at || bytes - at < 8 || bytes - at < 8 + 4u * load<u16>(base + at)) return "its entry table leaves the file";
    const u32 name = load<u32>(base + at + 4);
    if (name) {
      const u32 off = chart_offset(base, name);
      // Finding the closing zero inside the file is what lets TCH_getInfoID compare names without
      // a bound of its own.
      if (off >= bytes || !memchr(base + off, 0, bytes - off)) return "an entry's name leaves the file";
    }
    const u16 n = load<u16>(base + at);
    for (u32 k = 0; k < n; k++) {
      const u32 off = chart_offset(base, load<u32>(base + at + 8 + 4 * k));
      if (off >= bytes || !curve_bytes(base + off, bytes - off)) return "a curve leaves the file";
    }
  }
  return nullptr;
}

// The accepted chart when `chart` is it; relocated on its first use.
u8 *usable_chart(void *chart) {
  if (!chart) return nullptr;
  // Being the accepted pointer is the whole test, so a chart must go through play_chart_accept
  // before any look-up. A null chart is answered quietly above, as no chart at all.
  if (chart != ps.chart) {
    pc_log("play: the time chart at %p was never checked against its file; not read", chart);
    return nullptr;
  }
  u8 *base = (u8 *)chart;
  if (base[TCH_RELOCATED_AT] == 0) {
    const u32 addr = (u32)(uintptr_t)base;
    const u32 count = load<u16>(base + TCH_COUNT_AT);
    for (u32 i = 0; i < count; i++) {
      // Only name and curve words are rewritten in this loop. The counts that entry_at walks by
      // stay as they were, so the table can still be walked halfway through.
      u8 *e = base + entry_at(base, ps.chart_bytes, i);
      const u32 name = load<u32>(e + 4);
      // Zero stays zero, so an entry without a name is still recognised as one after relocation.
      if (name) store<u32>(e + 4, name + addr);
      const u16 n = load<u16>(e);
      for (u32 k = 0; k < n; k++) store<u32>(e + 8 + 4 * k, load<u32>(e + 8 + 4 * k) + addr);
    }
    // Set last, once each word has been moved. A second pass would add the base address again and
    // send the words outside the chart.
    base[TCH_RELOCATED_AT] = 1;
  }
  return base;
}

// A camera pack, with its head, that the script handed over.
const u8 *usable_pack(const void *pack) {
  // The size test covers what the callers read from the head: the magic at 0 and the two frame
  // numbers at 8 and 10.
  return pack && pack == ps.pack && ps.pack_bytes >= kPackHead ? (const u8 *)pack : nullptr;
}

// The text of a String object into buf, or false.
bool name_of(u32 ref, char *buf, u32 cap, u32 *length) {
  if (!xtk_string_copy(ref, buf, cap)) return false;
  *length = (u32)strlen(buf);
  return true;
}

// The method is resolved when the observer is added, so call_observers can run it without a
// look-up. An object without a class, an unreadable or empty name and a missing method all end in
// the same log line, and no slot is used.
void add_observer(sPlayControl *play, int mode, int entry, u32 object, u32 method_name) {
  char name[kNameBytes];
  u32 n = 0;
  ScriptClass *c = jvm_object_class((void *)(uintptr_t)object);
  StringUtf *text = c && name_of(method_name, name, sizeof name, &n) && n ? findConstString(name, (int)n) : nullptr;
  ScriptMethod *m = text ? findMethod(c, text, TYPE_Void) : nullptr;
  if (!m) {
    pc_log("play: an observer names no method \"()V\" of its object; not added");
    return;
  }
  PLAY_setObserver(play, mode, entry, (void *)(uintptr_t)object, m);
}

void register_record() { jvm_register_records(&playControl, sizeof playControl); }

void print_frames(const sPlayControl *p) {
  DB_reset(4, 8);
  DB_println("FRAME %6d (%6d, %6d)\n", (int)(p->time / kFrame), (int)(p->start / kFrame), (int)(p->end / kFrame));
}

void advance(sPlayControl *p) {
  // In manual mode the left stick moves the clock and a stick at rest holds it. SELECT makes each
  // step ten times as long, and L3 prints the frame without moving.
  if (p->flags & PLAY_F_MANUAL) {
    const sPadData &pad = PadData[0];
    const f32 d = (pad.word1.held & ZGL_PAD_SELECT) ? 10.0f * p->step : p->step;
    const f32 x = (f32)pad.stick[ZGL_PAD_LX], y = -(f32)pad.stick[ZGL_PAD_LY];
    // Both axes count toward the dead zone, but x alone gives the direction. A push of 30 and 30
    // has length 42.4 and moves the clock, forward when x is positive and back otherwise.
    if (sqrtf(x * x + y * y) > (f32)kStickDeadZone) {
      p->time = x > 0.0f ? p->time + d : p->time - d;
      print_frames(p);
    } else if (pad.word1.held & ZGL_PAD_L3) {
      print_frames(p);
    }
    return;
  }
  if (!ps.log_read) {
    ps.log_read = true;
    ps.log_on = pc_env_flag("ZORV_PC_PLAY_LOG");
  }
  const u32 before = ps.steps++;
  p->time += p->step;
  // Logs steps 0, 30, 60 and so on, counted from the last PLAY_setup.
  if (ps.log_on && before % 30 == 0)
    pc_log("play: step %.6f time %.3f vsync %u", (double)p->step, (double)p->time, pc_vsync_counter());
}

void keep_in_range(sPlayControl *p) {
  if (p->time > p->end) {
    // Passing the end raises the signal whether the clock loops or stops. A stopped clock sits on
    // its end and passes it again at the next step, so a script that clears the signal sees it
    // return while the clock runs.
    p->signal = 255;
    if (p->flags & PLAY_F_LOOP) {
      p->time = p->start;
    } else {
      p->time = p->end;
      // With a reversed range the start wins: start 2 and end 1 hold the clock at 2.
      if (p->end < p->start) p->time = p->start;
    }
  } else if (p->time < p->start) {
    // Running back past the start wraps or stops in the same way, but raises no signal.
    p->time = (p->flags & PLAY_F_LOOP) ? p->end : p->start;
  }
}

void drive_camera(const sPlayControl *p) {
  if (p->camera < 0 || p->camera >= STUDIO_CAMERAS) return;
  const u8 *pack = usable_pack(p->camera_pack);
  sCamera *c = zglStudioGetCamera2(p->camera);
  // A camera in mode 2 is left alone, as is one whose pack was not accepted.
  if (!c || c->mode == 2 || !pack) return;
  if (load<u32>(pack) == kCamMagic) {
    // The step is handed over before the version 2 applier is called; the plain one gets the time
    // alone.
    FCV2_setStep(p->step);
    ps.calls.version2(c, pack, p->time);
  } else {
    ps.calls.plain(c, pack, p->time);
  }
}

void call_observers(sPlayControl *p) {
  for (int i = 0; i < PLAY_OBSERVERS; i++) {
    const PlayObserver &o = p->observer[i];
    if (!o.object) continue;
    // The record has one params block, refilled for each observer and curve, so a callback has to
    // read its values before it returns.
    p->params.frame = (s32)(p->time / kFrame);
    // TCH_getInfo also relocates the chart on first use, which is why the curve words below can be
    // taken as addresses. An entry number outside the chart gives null and the observer is passed
    // over.
    const TchEntry *e = TCH_getInfo((void *)p->chart, o.entry);
    if (!e || !e->count) continue;
    for (u32 k = 0; k < e->count; k++) {
      const FcvTrackKey *key = nullptr;
      u32 curve;
      memcpy(&curve, (const u8 *)e + 8 + 4 * k, 4);
      p->params.key = FCV2_getValueAndKey(&key, (const FcvTrackCurve *)(uintptr_t)curve, p->time);
      p->params.curve = (s32)k;
      // Mode 1 calls the method for each curve on each step; other modes call it only when the
      // look-up reported a key.
      if (o.mode == 1 || key) SCRIPT_test(o.object, o.method);
    }
  }
}

}  // namespace

extern "C" {

// Clears the clock, the camera and the observers but leaves the chart pointer alone. A null object
// is what marks an observer slot as free.
void PLAY_setupDefault(sPlayControl *p) {
  p->camera = -1;
  p->end = kDefaultEnd;
  p->step = kFrame;
  p->signal = 0;
  p->start = 0.0f;
  p->time = 0.0f;
  p->flags = 0;
  p->camera_pack = nullptr;
  for (PlayObserver &o : p->observer) {
    o.object = nullptr;
    o.method = nullptr;
  }
}

void PLAY_setup(sPlayControl *p) {
  if (p->camera >= 0 && p->camera < STUDIO_CAMERAS) {
    // Exactly one studio camera is left active. With a camera of -1 this block is passed over and
    // the cameras keep their state.
    for (int i = 0; i < STUDIO_CAMERAS; i++)
      if (sCamera *c = zglStudioGetCamera2(i)) c->active = 0;
    if (sCamera *c = zglStudioGetCamera2(p->camera)) c->active = 1;
    // The pack drives the camera: its own channels stand still.
    if (tcameraRec *r = TCAMERA_get(p->camera)) r->trans_mode = r->view_mode = r->roll_mode = TCAMERA_STILL;
  } else if (p->camera >= 0) {
    pc_log("play: camera %d is no studio camera; none is driven", p->camera);
    p->camera = -1;
  }
  p->signal = 0;
  ps.steps = 0;
  // An accepted pack sets the range from its head: frames 0 and 90 give 0 to about 3 seconds.
  // Without one, start, end and time keep their earlier values.
  if (const u8 *pack = usable_pack(p->camera_pack)) {
    p->start = (f32)load<u16>(pack + 8) * kFrame;
    p->end = (f32)load<u16>(pack + 10) * kFrame;
    p->time = p->start;
  }
}

void PLAY_setTimeChart(sPlayControl *p, const void *chart) { p->chart = chart; }

// Takes the first free slot. Duplicates are not looked for, so the same observer added twice is
// called twice, and with all slots taken the new one is dropped.
void PLAY_setObserver(sPlayControl *p, int mode, int entry, void *object, ScriptMethod *method) {
  for (PlayObserver &o : p->observer) {
    if (o.object) continue;
    o.object = object;
    o.method = method;
    o.mode = (u16)mode;
    o.entry = (u16)entry;
    return;
  }
}

// The camera is placed before the clock moves, so the first running step shows the start time
// itself. Observers come last and see the new time, already brought into range.
void PLAY_ctrl(void) {
  sPlayControl *p = &playControl;
  if (!(p->flags & PLAY_F_RUN)) return;
  drive_camera(p);
  advance(p);
  keep_in_range(p);
  call_observers(p);
}

PlayParams *PLAY_getCallBackParams(sPlayControl *p) {
  p->params.class_word =
      classJava_zorv_util_TCHParams ? (u32)(uintptr_t)classJava_zorv_util_TCHParams->type_block : 0;
  return &p->params;
}

// Stops at the first curve that answers and leaves its key value and number in params. On 0 params
// may hold the last curve tried. The entry has to come from TCH_getInfo, since its curve words are
// followed as addresses.
int PLAY_checkTCH(PlayParams *params, const TchEntry *e, int mode, f32 time) {
  if (!e) return 0;
  for (u32 k = 0; k < e->count; k++) {
    const FcvTrackKey *key = nullptr;
    u32 curve;
    memcpy(&curve, (const u8 *)e + 8 + 4 * k, 4);
    params->key = FCV2_getValueAndKey(&key, (const FcvTrackCurve *)(uintptr_t)curve, time);
    params->curve = (s32)k;
    if (mode == 1 || key) return 1;
  }
  return 0;
}

void PLAY_loadCamera(void) {}

int TCH_getInfoID(void *chart, const char *name, int length) {
  u8 *base = usable_chart(chart);
  if (!base || !name) return -1;
  // Only n bytes are compared and the first match in table order wins, so "door" with length 4
  // also finds an entry named "door2" that stands earlier.
  const size_t n = length < 0 ? strlen(name) : (size_t)length;
  const u32 count = load<u16>(base + TCH_COUNT_AT);
  for (u32 i = 0; i < count; i++) {
    const u8 *e = base + entry_at(base, ps.chart_bytes, i);
    const u32 text = load<u32>(e + 4);
    if (!text) continue;
    // The accepted chart's names end inside it.
    if (strncmp((const char *)(uintptr_t)text, name, n) == 0) return (int)i;
  }
  return -1;
}

TchEntry *TCH_getInfo(void *chart, int index) {
  u8 *base = usable_chart(chart);
  if (!base || index < 0 || (u32)index >= load<u16>(base + TCH_COUNT_AT)) return nullptr;
  return (TchEntry *)(base + entry_at(base, ps.chart_bytes, (u32)index));
}

// ---- zorv/PlayControl

void Java_zorv_PlayControl_create__(ScriptThread *, u32 *, u32 *result) {
  register_record();
  playControl.class_word =
      classJava_zorv_PlayControl ? (u32)(uintptr_t)classJava_zorv_PlayControl->type_block : 0;
  if (result) *result = (u32)(uintptr_t)&playControl;
}

void Java_zorv_PlayControl_getSignal__(ScriptThread *, u32 *, u32 *result) {
  if (result) *result = (u32)playControl.signal;
}

// Arguments of this class start at args[1]. Scripts can use this to clear the 255 that
// keep_in_range leaves.
void Java_zorv_PlayControl_signal__I(ScriptThread *, u32 *args, u32 *) { playControl.signal = (s32)args[1]; }

void Java_zorv_PlayControl_init__II(ScriptThread *, u32 *args, u32 *) {
  playControl.camera = (s16)args[1];
  playControl.flags = args[2];
  // PLAY_setup reads the pack already stored, so loadCamera has to come before init if the pack's
  // range is to count.
  PLAY_setup(&playControl);
}

void Java_zorv_PlayControl_init__IIIIF(ScriptThread *, u32 *args, u32 *) {
  sPlayControl &p = playControl;
  p.camera = (s16)args[1];
  p.flags = args[2];
  PLAY_setup(&p);
  // Written after PLAY_setup so that the script's frames replace a range taken from the pack. The
  // last argument is a speed in frames a step: 1.0 is normal and 0.5 half speed.
  p.start = (f32)(s32)args[3] * kFrame;
  p.end = (f32)(s32)args[4] * kFrame;
  p.time = p.start;
  p.step = pc_bits_f32(args[5]) * kFrame;
}

void Java_zorv_PlayControl_loadCamera__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *) {
  const void *pack = (const void *)(uintptr_t)args[1];
  const u32 bytes = pack ? script_resource_file_bytes(pack) : 0;
  if (pack && !bytes) {
    pc_log("play: the camera pack at %p is no file of the scene's resource pack; refused", pack);
    pack = nullptr;
  }
  // The noted pointer and the record's pointer change together, because usable_pack compares them.
  // A refused pack clears both, and no camera is driven.
  ps.pack = pack;
  ps.pack_bytes = bytes;
  playControl.camera_pack = pack;
}

void Java_zorv_PlayControl_loadTimeChart__Ljava_lang_Object_(ScriptThread *, u32 *args, u32 *) {
  const void *chart = (const void *)(uintptr_t)args[1];
  const u32 bytes = chart ? script_resource_file_bytes(chart) : 0;
  // Forgotten before the new chart is checked, so a refusal also ends look-ups in the previous
  // one.
  ps.chart = nullptr;
  ps.chart_bytes = 0;
  if (chart && !bytes) {
    pc_log("play: the time chart at %p is no file of the scene's resource pack; refused", chart);
    chart = nullptr;
  } else if (chart && !play_chart_accept(chart, bytes)) {
    chart = nullptr;
  }
  PLAY_setTimeChart(&playControl, chart);
}

void Java_zorv_PlayControl_start__(ScriptThread *, u32 *, u32 *) { playControl.flags |= PLAY_F_RUN; }
void Java_zorv_PlayControl_stop__(ScriptThread *, u32 *, u32 *) { playControl.flags &= ~PLAY_F_RUN; }

void Java_zorv_PlayControl_setObserver__IILjava_lang_Object_Ljava_lang_String_(ScriptThread *, u32 *args, u32 *) {
  add_observer(&playControl, (s32)args[1], (s32)args[2], args[3], args[4]);
}

void Java_zorv_PlayControl_setObserver__ILjava_lang_String_Ljava_lang_Object_Ljava_lang_String_(ScriptThread *,
                                                                                               u32 *args, u32 *) {
  char name[kNameBytes];
  u32 n = 0;
  if (!name_of(args[2], name, sizeof name, &n)) return;
  // The name is turned into an index in the chart loaded now, so loadTimeChart comes first. The
  // observer keeps the number, which then counts in whatever chart is loaded later.
  const int entry = TCH_getInfoID((void *)playControl.chart, name, (int)n);
  if (entry >= 0) add_observer(&playControl, (s32)args[1], entry, args[3], args[4]);
}

void Java_zorv_PlayControl_getParams__(ScriptThread *, u32 *, u32 *result) {
  register_record();
  PlayParams *params = PLAY_getCallBackParams(&playControl);
  if (result) *result = (u32)(uintptr_t)params;
}

}  // extern "C"

bool play_chart_accept(const void *chart, u32 bytes) {
  // A refusal here leaves the previously accepted chart in place; the loading native clears it
  // beforehand.
  if (const char *why = chart_fault((const u8 *)chart, bytes)) {
    pc_log("play: the time chart at %p (%u bytes) is refused: %s", chart, bytes, why);
    return false;
  }
  ps.chart = chart;
  ps.chart_bytes = bytes;
  return true;
}

void play_control_calls_for_tests(const PlayCameraCalls *calls) {
  // This also drops the accepted chart and pack, which must be accepted again before they are
  // read.
  ps = PlayState{};
  if (calls) ps.calls = *calls;
}
