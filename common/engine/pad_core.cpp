/*
 * Turns the reports of two controller ports into button words, stick values and pressures in the
 * game's records. While a port is not ready, a read advances its set-up by at most one phase; once
 * ready, it fetches a report instead. The decoded buttons then pass through stick directions,
 * remapping, edge detection and repeat timing, in that order. pad_core_initial must run first: it
 * opens the ports and fills in the thresholds, remap table and repeat timing that reading relies
 * on.
 */
#include "common/engine/pad_core.h"

#include <cstring>

#include "platform/console/pad.h"

namespace {

// Terms of scePadInfoMode.
constexpr int INFO_CUR_ID = 1, INFO_CUR_EXID = 2, INFO_ID_TABLE = 4;
// Port and request states.
constexpr int STATE_NONE = 0, STATE_FIND = 2, STATE_BUSY = 5, STATE_STABLE = 6;
constexpr int REQ_DONE = 0, REQ_FAILED = 1;
// Controller identifiers (the high nibble of a report's type byte).
constexpr u8 ID_DIGITAL = 4, ID_ANALOG = 7;
constexpr u8 TYPE_PRESSURE = 0x79;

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

struct PadCore {
  const ZglPadCalls *calls = &platform_calls;
  // The console library wants a 64-byte area per port, 64-byte aligned.
  alignas(64) u8 dma_area[2][256];
};
PadCore s;

// Values strictly inside the zone become 0 and the others pass unscaled: with a zone of 32, 31
// gives 0 and 32 stays 32.
s8 dead_zone(s8 v, u8 zone) { return (v > -(int)zone && v < (int)zone) ? 0 : v; }

// Only the low eight buttons are remapped. With table[0] = 2, word 0x0101 becomes 0x0102; a table
// entry of 0 drops its button.
u16 remap_low(u16 word, const u8 *table) {
  u16 low = 0;
  for (int j = 0; j < 8; ++j)
    if (word & (1u << j)) low |= table[j];
  return (u16)((word & 0xFF00) | low);
}

void clear_word(const PadWordRef &w) { w.held = w.pressed = w.repeat = w.released = 0; }

// Everything read from a controller, for a port that has none or a new one.
void clear_decoded(const PadPortRef &p) {
  p.type = 0;
  p.actuators = 0;
  clear_word(p.word);
  clear_word(p.word_a);
  p.rx = p.ry = p.lx = p.ly = 0;
  p.pad_x = p.pad_y = 0;
  memset(p.pressure, 0, 8);
  memset(p.actuator, 0, 6);
  p.rx_dz = p.ry_dz = p.lx_dz = p.ly_dz = 0;
}

// One step of the set-up; the controller is read only once it is ready.
void set_up(const PadPortRef &p, int port, const PadCoreRules &rules) {
  const ZglPadCalls &c = *s.calls;
  switch (p.phase) {
    case ZGL_PAD_DETECT: {
      if (p.port_state != STATE_FIND && p.port_state != STATE_STABLE) break;
      if (rules.clear_on_detect) clear_decoded(p);
      int id = c.info_mode(port, 0, INFO_CUR_ID, 0);
      if (id == 0) break;
      p.ex_id = (u16)c.info_mode(port, 0, INFO_CUR_EXID, 0);
      // A digital controller that lists modes is switched to analog and then detected again, so
      // the second pass sees its new identifier and goes on to the motors. Any other identifier is
      // read as it is.
      p.phase = id == ID_DIGITAL ? ZGL_PAD_DIGITAL : id == ID_ANALOG ? ZGL_PAD_MOTORS : ZGL_PAD_READY;
      break;
    }
    case ZGL_PAD_DIGITAL:
      p.phase = c.info_mode(port, 0, INFO_ID_TABLE, -1) > 0 ? ZGL_PAD_SET_ANALOG : ZGL_PAD_READY;
      break;
    case ZGL_PAD_SET_ANALOG:
      // A request that is not accepted leaves the phase alone, so the next call sends it again.
      if (c.set_main_mode(port, 0, 1, 3) == 1) p.phase = ZGL_PAD_ANALOG_WAIT;
      break;
    case ZGL_PAD_ANALOG_WAIT: {
      int r = c.get_req_state(port, 0);
      if (r == REQ_DONE)
        p.phase = ZGL_PAD_DETECT;
      else if (r == REQ_FAILED)
        p.phase = ZGL_PAD_SET_ANALOG;
      break;
    }
    case ZGL_PAD_MOTORS:
      p.actuators = (u8)c.info_act(port, 0, -1, 0);
      // A controller without actuators skips the pressure steps as well.
      if (p.actuators == 0)
        p.phase = ZGL_PAD_READY;
      else if (c.set_act_align(port, 0, motor_align) == 1)
        p.phase = ZGL_PAD_MOTORS_WAIT;
      break;
    case ZGL_PAD_MOTORS_WAIT:
      if (p.port_state != STATE_BUSY) p.phase = ZGL_PAD_PRESSURE;
      break;
    case ZGL_PAD_PRESSURE:
      p.phase = c.info_press_mode(port, 0) == 1 ? ZGL_PAD_ENTER_PRESSURE : ZGL_PAD_READY;
      break;
    case ZGL_PAD_ENTER_PRESSURE:
      if (c.enter_press_mode(port, 0) == 1) p.phase = ZGL_PAD_PRESSURE_WAIT;
      break;
    case ZGL_PAD_PRESSURE_WAIT: {
      int r = c.get_req_state(port, 0);
      if (r == REQ_DONE)
        p.phase = ZGL_PAD_READY;
      else if (r == REQ_FAILED)
        p.phase = ZGL_PAD_ENTER_PRESSURE;
      break;
    }
    default:
      if (rules.unknown_phase_restarts) p.phase = ZGL_PAD_DETECT;
      break;
  }
}

// Reads a ready controller into the stick fields; the button word, or false
// when nothing of the record may change this frame.
bool read_ready(const PadPortRef &p, int port, u16 *word) {
  const ZglPadCalls &c = *s.calls;
  c.read(port, 0, p.raw);
  p.type = p.raw[1];
  // Motor values last for one read: they are sent and then cleared, so the game must set them
  // again each frame to keep a motor running. With vibration off zeros are still sent, which stops
  // a running motor.
  if (p.actuators) {
    if (p.vibration_off) memset(p.actuator, 0, 6);
    c.set_act_direct(port, 0, p.actuator);
    memset(p.actuator, 0, 6);
  }
  *word = 0;
  // A failed report counts as no buttons, so held ones come out as released, while the sticks keep
  // their last values.
  if (p.raw[0] != 0) return true;
  const u8 *r = p.raw;
  // The report holds a 0 bit for a pressed button, hence the inversion: bytes 0xFF, 0xBF give the
  // word 0x0040.
  const u16 buttons = (u16)((u8)~r[2] << 8 | (u8)~r[3]);
  switch (p.type >> 4) {
    case 1:
      // These two fields add up movement and wrap as signed bytes: 120 + 10 becomes -126. The
      // left-stick fields hold this report's movement alone.
      p.rx = (s8)(p.rx + (s8)r[4]);
      p.ry = (s8)(p.ry + (s8)r[5]);
      p.lx = (s8)r[4];
      p.ly = (s8)r[5];
      // The second byte's buttons only; the bits above them are not held.
      *word = (u16)((u8)~r[3] << 3);
      return true;
    case 2:
      p.rx = (s8)r[4];
      p.ry = (s8)r[5];
      p.lx = (s8)r[6];
      p.ly = (s8)r[7];
      break;
    case 3:
    case 4:
      break;
    case 5:
    case 7:
      // Moves the centre from 128 to 0, so the range is -128 to 127.
      p.rx = (s8)(r[4] - 128);
      p.ry = (s8)(r[5] - 128);
      p.lx = (s8)(r[6] - 128);
      p.ly = (s8)(r[7] - 128);
      // Opposite directions subtract, giving -255 to 255 with right and down positive. Unless the
      // type is TYPE_PRESSURE, read_port replaces these and the pressures with values made from
      // the buttons.
      p.pad_x = (s16)(r[8] - r[9]);
      p.pad_y = (s16)(r[11] - r[10]);
      memcpy(p.pressure, r + 12, 8);
      p.rx_dz = dead_zone(p.rx, p.dead_zone[0]);
      p.ry_dz = dead_zone(p.ry, p.dead_zone[1]);
      p.lx_dz = dead_zone(p.lx, p.dead_zone[2]);
      p.ly_dz = dead_zone(p.ly, p.dead_zone[3]);
      break;
    case 6:
      p.rx = (s8)(p.lx + (s8)r[4]);
      p.ry = (s8)(p.ly + (s8)r[6]);
      if (!(buttons & TYPE6_HOLD)) {
        p.lx = (s8)(-96 - p.rx);
        p.ly = (s8)(120 - p.ry);
      }
      break;
    case 8:
      return false;
    case 14:
      p.rx = (s8)r[4];
      p.ry = (s8)r[6];
      break;
    default:  // 0, 9-13, 15: no buttons
      return true;
  }
  *word = buttons;
  return true;
}

void edges(u16 now, const PadWordRef &w) {
  // Released and pressed compare against the previous `held`, so `held` is stored last. Going from
  // 0x0011 to 0x0012 gives released 0x0001 and pressed 0x0002.
  w.released = (u16)(w.held & ~now);
  w.pressed = (u16)(now & ~w.held);
  w.repeat = w.pressed;
  w.held = now;
}

void set_repeat(const PadPortRef &p, u16 mask, u8 delay, u8 interval) {
  p.repeat_mask = mask;
  p.repeat_delay = delay;
  p.repeat_interval = interval;
  // Both counters restart, so a button already held waits out the new delay in full.
  p.delay_count = 0;
  p.interval_count = 0;
}

}  // namespace

void zgl_pad_calls_for_tests(const ZglPadCalls *calls) { s.calls = calls ? calls : &platform_calls; }

void pad_core_initial(const PadCoreGame &game) {
  scePadInit(0);
  memset(game.records, 0, game.bytes);
  for (int port = 0; port < 2; ++port) {
    scePadPortOpen(port, 0, s.dma_area[port]);
    const PadPortRef p = game.port(port);
    p.threshold_x = p.threshold_y = STICK_THRESHOLD;
    memset(p.dead_zone, DEAD_ZONE, 4);
    // Starts with each low button mapped to itself; the zeros left by memset would drop all eight.
    for (int j = 0; j < 8; ++j) p.remap[j] = (u8)(1u << j);
    set_repeat(p, ZGL_PAD_REPEAT_MASK, ZGL_PAD_REPEAT_DELAY, ZGL_PAD_REPEAT_INTERVAL);
  }
}

// Port -1 changes both ports; a value other than -1, 0 or 1 changes neither.
void pad_core_set_repeat(const PadCoreGame &game, s32 port, u16 mask, u8 delay, u8 interval) {
  for (int i = 0; i < 2; ++i)
    if (port == -1 || port == i) set_repeat(game.port(i), mask, delay, interval);
}

namespace {

void read_port(const PadPortRef &p, int port, const PadCoreRules &rules) {
  p.port_state = (u8)s.calls->get_state(port, 0);
  u16 word = 0;
  if (p.port_state == STATE_NONE) {
    p.phase = ZGL_PAD_DETECT;
    // Clearing also zeroes `held`, so buttons down at unplugging get no released bit. Without the
    // rule edges reports them as released, and the sticks keep their last values.
    if (rules.clear_on_detect) {
      clear_decoded(p);
    } else {
      p.type = 0;
      p.actuators = 0;
    }
  } else if (p.phase != ZGL_PAD_READY) {
    set_up(p, port, rules);
  } else if (!read_ready(p, port, &word)) {
    return;
  }
  if (p.type != TYPE_PRESSURE) {
    // This runs before remapping, so directions and pressures follow the physical buttons. Left
    // and right together cancel to 0.
    p.pad_x = (s16)((word & ZGL_PAD_RIGHT ? 255 : 0) - (word & ZGL_PAD_LEFT ? 255 : 0));
    p.pad_y = (s16)((word & ZGL_PAD_DOWN ? 255 : 0) - (word & ZGL_PAD_UP ? 255 : 0));
    for (int i = 0; i < 8; ++i) p.pressure[i] = word & pressure_bits[i] ? 0xFF : 0;
  }
  // The second word adds the left stick as directions. The compare is strict: at threshold 64, 64
  // adds nothing and 65 adds right.
  u16 word_a = word;
  if (p.lx < -(int)p.threshold_x) word_a |= ZGL_PAD_LEFT;
  if (p.lx > (int)p.threshold_x) word_a |= ZGL_PAD_RIGHT;
  if (p.ly < -(int)p.threshold_y) word_a |= ZGL_PAD_UP;
  if (p.ly > (int)p.threshold_y) word_a |= ZGL_PAD_DOWN;
  word = remap_low(word, p.remap);
  word_a = remap_low(word_a, p.remap);
  edges(word, p.word);
  edges(word_a, p.word_a);
  // The second word drives the timing for both, so the stick alone can run the counters. This must
  // follow edges, which sets `repeat` to the new presses.
  if (!(word_a & p.repeat_mask)) {
    p.delay_count = 0;  // the interval counter keeps its value
    return;
  }
  // The counters compare as signed bytes.
  if ((s8)p.delay_count <= (s8)p.repeat_delay) {
    ++p.delay_count;
  } else if ((s8)p.interval_count > (s8)p.repeat_interval) {
    const u16 pulse = (u16)(word & p.repeat_mask), pulse_a = (u16)(word_a & p.repeat_mask);
    // When the pulse replaces the word, a new press outside the mask is lost from `repeat` on that
    // frame; otherwise it is kept.
    p.word.repeat = rules.repeat_replaces ? pulse : (u16)(p.word.repeat | pulse);
    p.word_a.repeat = rules.repeat_replaces ? pulse_a : (u16)(p.word_a.repeat | pulse_a);
    // Restarting at 1 makes pulses interval + 1 reads apart: with interval 2 the count goes 1, 2,
    // 3 and the third read pulses.
    p.interval_count = 1;
  } else {
    ++p.interval_count;
  }
}

}  // namespace

void pad_core_read(const PadCoreGame &game) {
  for (int port = 0; port < 2; ++port) read_port(game.port(port), port, game.rules);
}
