#include "game1/engine/pad.h"

#include <cstring>

#include "platform/console/pad.h"

extern "C" {
sPadData PadData[2];
}

namespace {

// Terms of scePadInfoMode.
constexpr int INFO_CUR_ID = 1, INFO_CUR_EXID = 2, INFO_ID_TABLE = 4;
// Pad and request states.
constexpr int STATE_NONE = 0, STATE_FIND = 2, STATE_BUSY = 5, STATE_STABLE = 6;
constexpr int REQ_DONE = 0, REQ_FAILED = 1;
// Mode ids (the high nibble is the controller type).
constexpr u8 ID_DIGITAL = 4, ID_ANALOG = 7;
constexpr u8 MODE_PRESSURE = 0x79;

constexpr u16 REPEAT_MASK = 0xF00C;  // the d-pad, L1 and R1
constexpr u8 REPEAT_DELAY = 8, REPEAT_INTERVAL = 1;
constexpr u8 STICK_THRESHOLD = 64;
constexpr u8 DEAD_ZONE = 32;
// Buttons that keep the type-6 controller's left-stick fields.
constexpr u16 TYPE6_HOLD = 0x6008;

const u8 motor_align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};

// The word bits of the pressures, in the order of the record's bytes.
const u16 pressure_bits[8] = {ZGL_PAD_TRIANGLE, ZGL_PAD_CIRCLE, ZGL_PAD_CROSS, ZGL_PAD_SQUARE,
                              ZGL_PAD_L1,       ZGL_PAD_R1,     ZGL_PAD_L2,    ZGL_PAD_R2};

const ZglPadCalls platform_calls = {
    scePadGetState,    scePadInfoMode,      scePadSetMainMode,    scePadGetReqState, scePadInfoAct,
    scePadSetActAlign, scePadInfoPressMode, scePadEnterPressMode, scePadRead,        scePadSetActDirect,
};

struct PadState {
  const ZglPadCalls *calls = &platform_calls;
  // The console library wants a 64-byte area per port, 64-byte aligned.
  alignas(64) u8 dma_area[2][256];
};
PadState s;

s8 dead_zone(s8 v, u8 zone) { return (v > -(int)zone && v < (int)zone) ? 0 : v; }

u16 remap_low(u16 word, const u8 *table) {
  u16 low = 0;
  for (int j = 0; j < 8; ++j)
    if (word & (1u << j)) low |= table[j];
  return (u16)((word & 0xFF00) | low);
}

// One step of the set-up; the pad is read only once it is ready.
void set_up(sPadData &p, int port) {
  const ZglPadCalls &c = *s.calls;
  switch (p.setup) {
    case ZGL_PAD_DETECT: {
      if (p.state != STATE_FIND && p.state != STATE_STABLE) break;
      int id = c.info_mode(port, 0, INFO_CUR_ID, 0);
      if (id == 0) break;
      p.ext_mode_id = (u16)c.info_mode(port, 0, INFO_CUR_EXID, 0);
      p.setup = id == ID_DIGITAL ? ZGL_PAD_DIGITAL : id == ID_ANALOG ? ZGL_PAD_MOTORS : ZGL_PAD_READY;
      break;
    }
    case ZGL_PAD_DIGITAL:
      p.setup = c.info_mode(port, 0, INFO_ID_TABLE, -1) > 0 ? ZGL_PAD_SET_ANALOG : ZGL_PAD_READY;
      break;
    case ZGL_PAD_SET_ANALOG:
      if (c.set_main_mode(port, 0, 1, 3) == 1) p.setup = ZGL_PAD_ANALOG_WAIT;
      break;
    case ZGL_PAD_ANALOG_WAIT: {
      int r = c.get_req_state(port, 0);
      if (r == REQ_DONE)
        p.setup = ZGL_PAD_DETECT;
      else if (r == REQ_FAILED)
        p.setup = ZGL_PAD_SET_ANALOG;
      break;
    }
    case ZGL_PAD_MOTORS:
      p.motors = (u8)c.info_act(port, 0, -1, 0);
      if (p.motors == 0)
        p.setup = ZGL_PAD_READY;
      else if (c.set_act_align(port, 0, motor_align) == 1)
        p.setup = ZGL_PAD_MOTORS_WAIT;
      break;
    case ZGL_PAD_MOTORS_WAIT:
      if (p.state != STATE_BUSY) p.setup = ZGL_PAD_PRESSURE;
      break;
    case ZGL_PAD_PRESSURE:
      p.setup = c.info_press_mode(port, 0) == 1 ? ZGL_PAD_ENTER_PRESSURE : ZGL_PAD_READY;
      break;
    case ZGL_PAD_ENTER_PRESSURE:
      if (c.enter_press_mode(port, 0) == 1) p.setup = ZGL_PAD_PRESSURE_WAIT;
      break;
    case ZGL_PAD_PRESSURE_WAIT: {
      int r = c.get_req_state(port, 0);
      if (r == REQ_DONE)
        p.setup = ZGL_PAD_READY;
      else if (r == REQ_FAILED)
        p.setup = ZGL_PAD_ENTER_PRESSURE;
      break;
    }
    default:
      p.setup = ZGL_PAD_DETECT;
      break;
  }
}

// Reads a ready pad into the stick fields; the button word, or false when
// nothing of the record may change this frame.
bool read_ready(sPadData &p, int port, u16 *word) {
  const ZglPadCalls &c = *s.calls;
  c.read(port, 0, p.raw);
  p.mode_id = p.raw[1];
  if (p.motors) {
    if (p.vibration_off) memset(p.vibration, 0, sizeof p.vibration);
    c.set_act_direct(port, 0, p.vibration);
    memset(p.vibration, 0, sizeof p.vibration);
  }
  *word = 0;
  if (p.raw[0] != 0) return true;
  const u8 *r = p.raw;
  const u16 buttons = (u16)((u8)~r[2] << 8 | (u8)~r[3]);
  switch (p.mode_id >> 4) {
    case 1:
      p.stick[ZGL_PAD_RX] = (s8)(p.stick[ZGL_PAD_RX] + (s8)r[4]);
      p.stick[ZGL_PAD_RY] = (s8)(p.stick[ZGL_PAD_RY] + (s8)r[5]);
      p.stick[ZGL_PAD_LX] = (s8)r[4];
      p.stick[ZGL_PAD_LY] = (s8)r[5];
      *word = (u16)((u8)~r[3] << 3);
      return true;
    case 2:
      p.stick[ZGL_PAD_RX] = (s8)r[4];
      p.stick[ZGL_PAD_RY] = (s8)r[5];
      p.stick[ZGL_PAD_LX] = (s8)r[6];
      p.stick[ZGL_PAD_LY] = (s8)r[7];
      break;
    case 3:
    case 4:
      break;
    case 5:
    case 7:
      p.stick[ZGL_PAD_RX] = (s8)(r[4] - 128);
      p.stick[ZGL_PAD_RY] = (s8)(r[5] - 128);
      p.stick[ZGL_PAD_LX] = (s8)(r[6] - 128);
      p.stick[ZGL_PAD_LY] = (s8)(r[7] - 128);
      p.axis_x = (s16)(r[8] - r[9]);
      p.axis_y = (s16)(r[11] - r[10]);
      memcpy(p.pressure, r + 12, sizeof p.pressure);
      p.stick_dz[ZGL_PAD_RX] = dead_zone(p.stick[ZGL_PAD_RX], p.dead_zone[0]);
      p.stick_dz[ZGL_PAD_RY] = dead_zone(p.stick[ZGL_PAD_RY], p.dead_zone[1]);
      p.stick_dz[ZGL_PAD_LX] = dead_zone(p.stick[ZGL_PAD_LX], p.dead_zone[2]);
      p.stick_dz[ZGL_PAD_LY] = dead_zone(p.stick[ZGL_PAD_LY], p.dead_zone[3]);
      break;
    case 6:
      p.stick[ZGL_PAD_RX] = (s8)(p.stick[ZGL_PAD_LX] + (s8)r[4]);
      p.stick[ZGL_PAD_RY] = (s8)(p.stick[ZGL_PAD_LY] + (s8)r[6]);
      if (!(buttons & TYPE6_HOLD)) {
        p.stick[ZGL_PAD_LX] = (s8)(-96 - p.stick[ZGL_PAD_RX]);
        p.stick[ZGL_PAD_LY] = (s8)(120 - p.stick[ZGL_PAD_RY]);
      }
      break;
    case 8:
      return false;
    case 14:
      p.stick[ZGL_PAD_RX] = (s8)r[4];
      p.stick[ZGL_PAD_RY] = (s8)r[6];
      break;
    default:  // 0, 9-13, 15: no buttons
      return true;
  }
  *word = buttons;
  return true;
}

void edges(u16 now, sPadButtons &b) {
  b.released = (u16)(b.held & ~now);
  b.pressed = (u16)(now & ~b.held);
  b.repeat = b.pressed;
  b.held = now;
}

void read_one(sPadData &p, int port) {
  p.state = (u8)s.calls->get_state(port, 0);
  u16 word = 0;
  if (p.state == STATE_NONE) {
    p.setup = ZGL_PAD_DETECT;
    p.mode_id = 0;
    p.motors = 0;
  } else if (p.setup != ZGL_PAD_READY) {
    set_up(p, port);
  } else if (!read_ready(p, port, &word)) {
    return;
  }
  if (p.mode_id != MODE_PRESSURE) {
    p.axis_x = (s16)((word & ZGL_PAD_RIGHT ? 255 : 0) - (word & ZGL_PAD_LEFT ? 255 : 0));
    p.axis_y = (s16)((word & ZGL_PAD_DOWN ? 255 : 0) - (word & ZGL_PAD_UP ? 255 : 0));
    for (int i = 0; i < 8; ++i) p.pressure[i] = word & pressure_bits[i] ? 0xFF : 0;
  }
  u16 word2 = word;
  if (p.stick[ZGL_PAD_LX] < -(int)p.threshold[0]) word2 |= ZGL_PAD_LEFT;
  if (p.stick[ZGL_PAD_LX] > (int)p.threshold[0]) word2 |= ZGL_PAD_RIGHT;
  if (p.stick[ZGL_PAD_LY] < -(int)p.threshold[1]) word2 |= ZGL_PAD_UP;
  if (p.stick[ZGL_PAD_LY] > (int)p.threshold[1]) word2 |= ZGL_PAD_DOWN;
  word = remap_low(word, p.remap);
  word2 = remap_low(word2, p.remap);
  edges(word, p.word1);
  edges(word2, p.word2);
  if (!(word2 & p.repeat_mask)) {
    p.repeat_count = 0;  // the interval counter keeps its value
    return;
  }
  if (p.repeat_count <= p.repeat_delay) {
    ++p.repeat_count;
  } else if (p.repeat_interval_count > p.repeat_interval) {
    p.word1.repeat |= word & p.repeat_mask;
    p.word2.repeat |= word2 & p.repeat_mask;
    p.repeat_interval_count = 1;
  } else {
    ++p.repeat_interval_count;
  }
}

}  // namespace

void zgl_pad_calls_for_tests(const ZglPadCalls *calls) { s.calls = calls ? calls : &platform_calls; }

extern "C" {

void zglPadInitial(void) {
  scePadInit(0);
  memset(PadData, 0, sizeof PadData);
  for (int port = 0; port < 2; ++port) {
    scePadPortOpen(port, 0, s.dma_area[port]);
    sPadData &p = PadData[port];
    p.threshold[0] = p.threshold[1] = STICK_THRESHOLD;
    memset(p.dead_zone, DEAD_ZONE, sizeof p.dead_zone);
    for (int j = 0; j < 8; ++j) p.remap[j] = (u8)(1u << j);
  }
  zglPadSetRepeat(-1, REPEAT_MASK, REPEAT_DELAY, REPEAT_INTERVAL);
}

void zglPadSetRepeat(s32 pad, u16 mask, u8 delay, u8 interval) {
  for (int port = 0; port < 2; ++port) {
    if (pad != -1 && pad != port) continue;
    sPadData &p = PadData[port];
    p.repeat_mask = mask;
    p.repeat_delay = delay;
    p.repeat_interval = interval;
    p.repeat_count = 0;
    p.repeat_interval_count = 0;
  }
}

s32 zglPadRead(void) {
  for (int port = 0; port < 2; ++port) read_one(PadData[port], port);
  return 2;
}

}  // extern "C"
