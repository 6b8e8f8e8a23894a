/*
 * Turns a numbered talk file into a table of entries and plays it as a conversation between two
 * models, with two sliding text bands and two views that grow and shrink. OxaEventTextInit must
 * first supply the buffer; OxaManzaiInit then parses the file, starts the bands and hands the
 * models their talk callbacks, and OxaManzaiControl reads the pad each frame until it returns 0.
 * Control, bands and views do not call one another: they meet in OxaManzaiFlag and OxaManzaiText,
 * where one bit announces a new entry and another the end. Outside a talk the guide's model runs
 * under one of three simpler callbacks that place it or send it away.
 */
#include "game1/menu/terminal/guide.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/pad.h"
#include <cmath>

#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/oxa_main.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {
constexpr s32 SOUND_CONFIRM = 1;
constexpr u8 WAIT_KEY = 31;
// The talk buffer starts with two u16, the entry count and the read cursor. The entries follow,
// and after them the message bytes.
constexpr u32 HEAD_BYTES = 4;
// The order is tied to the enum below: index t is tag t + 1, so "/speech" at index 4 is
// TAG_SPEECH_END, 5.
const char *const kTags[] = {"speech", "char", "msg", "mot", "/speech", "memo", "/memo"};
enum { TAG_NONE, TAG_SPEECH, TAG_CHAR, TAG_MSG, TAG_MOT, TAG_SPEECH_END, TAG_MEMO, TAG_MEMO_END };
// "</msg>" after a message.
constexpr u32 MESSAGE_CLOSE = 6;

u16 &entry_count() { return *(u16 *)uet_text_buf; }
u16 &read_cursor() { return *(u16 *)(uet_text_buf + 2); }
sOxaTalkEntry *records() { return (sOxaTalkEntry *)(uet_text_buf + HEAD_BYTES); }

bool newline(u8 c) { return c == '\n' || c == '\r'; }
void OxaEventTextGyouJump(const u8 *&p, const u8 *end) {
  while (p < end && newline(*p)) ++p;
}
void skip_blanks(const u8 *&p, const u8 *end) {
  while (p < end && (newline(*p) || *p == ' ' || *p == '\t')) ++p;
}
// Decimal digits, kept modulo 256; 0 without one.
u8 OxaEventTextNumberGet(const u8 *&p, const u8 *end) {
  skip_blanks(p, end);
  // Masking at every digit keeps long numbers from overflowing: 300 goes 3, 30, 44.
  u32 v = 0;
  while (p < end && *p >= '0' && *p <= '9') v = (v * 10 + (u32)(*p++ - '0')) & 0xFF;
  return (u8)v;
}
// Gives the speaker number that the bands and views compare with, 0 for an unknown name. An
// unknown name is not consumed, so the parser then finds no tag there and refuses the talk.
u16 OxaEventTextCharCheck(const u8 *&p, const u8 *end) {
  skip_blanks(p, end);
  const auto key = [&](const char *k) {
    const size_t n = strlen(k);
    if ((size_t)(end - p) < n || memcmp(p, k, n)) return false;
    p += n;
    return true;
  };
  if (key("OVAK")) return 1;
  if (key("TELMA")) return 2;
  return 0;
}
// Skips a comment to its closing tag.
void skip_memo(const u8 *&p, const u8 *end) {
  while (p < end) {
    if (*p != '<') {
      ++p;
      continue;
    }
    // The check always moves past at least the '<', so the loop advances on unknown tags too. A
    // comment without a closing tag runs to the end of the file.
    if (OxaEventTextSymbolCheck(&p, end) == TAG_MEMO_END) return;
  }
}

// Copies one message to `out` below `limit`: escapes resolved, the lines
// after a wait key left out. The bytes written with the NUL, 0 when it does
// not fit.
u32 OxaEventTextMessageMake(const u8 *&p, const u8 *end, u8 *out, const u8 *limit, u8 &pages) {
  u8 *o = out;
  pages = 0;
  while (p < end && *p != '<') {
    u8 c = *p++;
    // Up to three octal digits form one byte: \037 is 3 * 8 + 7 = 31, the wait key. The result is
    // not compared with '<', so \074 puts that character into a message, where a plain one would
    // end it.
    if (c == '\\' && p < end && *p >= '0' && *p <= '7') {
      u32 v = 0;
      for (int k = 0; k < 3 && p < end && *p >= '0' && *p <= '7'; ++k) v = v * 8 + (u32)(*p++ - '0');
      c = (u8)v;
      if (c == WAIT_KEY) {
        ++pages;
        if (o >= limit) return 0;
        *o++ = c;
        // Line ends after a wait key are dropped, or the next page would begin with an empty line.
        OxaEventTextGyouJump(p, end);
        continue;
      }
    }
    if (o >= limit) return 0;
    *o++ = c;
  }
  // The closing tag is skipped by its length alone, without comparing it. With six bytes or fewer
  // left the position goes to the end.
  p = (u32)(end - p) > MESSAGE_CLOSE ? p + MESSAGE_CLOSE : end;
  if (o >= limit) return 0;
  *o++ = 0;
  // An empty message still counts its NUL and gives 1, which keeps 0 free to mean that it did not
  // fit.
  return (u32)(o - out);
}

constexpr s32 BAND_H = 80, BAND_Z = 0x800;
// Only the inner edge of a band moves: the first grows from the left, 0 to 464, the second from
// the right, 512 to 48. Both end up 464 wide.
constexpr s16 BAND1_X = 0, BAND1_Y = 16, BAND1_OUT = 0, BAND1_IN = 464;
constexpr s16 BAND2_X = 48, BAND2_Y = 352, BAND2_OUT = 512, BAND2_IN = 48;

constexpr s32 GUIDE_CHARACTER = 29, PARTNER_CHARACTER = 3;
constexpr f32 EIGHTH_TURN = 0.7853982f, QUARTER_TURN = 1.5707964f;
constexpr u8 GUIDE_AT_TALK = 2, GUIDE_VIEWING = 3;
// The views' sizes: the speaker's large, the other's small.
constexpr s16 GUIDE_LARGE_W = 224, GUIDE_LARGE_H = 272, PARTNER_LARGE_W = 224, PARTNER_LARGE_H = 240, SMALL_W = 128,
              SMALL_H = 144;
constexpr s16 GUIDE_VIEW_LEFT = 80, GUIDE_VIEW_TOP = 64, PARTNER_VIEW_RIGHT = 432, PARTNER_VIEW_BOTTOM = 368;

// The model's block once it shows (loaded and laid out), else null.
sMenuActorBlock *shown_block(sMenuModel *m) {
  if (!m || !m->actor) return nullptr;
  sMenuActorBlock *b = menu_actor_block(m->actor);
  return b->initialised ? b : nullptr;
}

// Moves v by step towards target; true once it is there.
bool toward(f32 &v, f32 target, f32 step) {
  if (v < target) v = v + step >= target ? target : v + step;
  else if (v > target) v = v - step <= target ? target : v - step;
  return v == target;
}

void camera_zero(const ZglVector &position, const ZglVector &angles) {
  if (sCamera *c = zglStudioGetCamera2(0)) {
    c->position = position;
    c->angles = angles;
  }
}

// A view's camera: at `from` turned by the model's rotation (and tilted),
// looking at it.
void view_look(sMenuModel *m, ZglVector from, f32 tilt) {
  const sMenuModelSubWindow *e = (const sMenuModelSubWindow *)m->sub_window;
  sCamera *c = e ? (sCamera *)e->camera : nullptr;
  if (!c || !m->actor) return;
  const f32 ry = menu_actor_block(m->actor)->target_rotation[1];
  const f32 x = from.x * cosf(ry) + from.z * sinf(ry), z = -from.x * sinf(ry) + from.z * cosf(ry);
  const ZglVector &p = m->actor->position;
  c->position = {p.x + x, p.y + from.y, p.z + z, 1};
  c->angles = {tilt, ry, 0, 0};
}

// One frame of a view's size: the speaker's view grows, the other's shrinks,
// both close at the talk's end. True once it has closed at the end.
bool view_step(sMenuModel *m, s32 v) {
  sOxaManzaiView &view = OxaManzaiView[v];
  u32 &f = OxaManzaiFlag;
  const u32 open_bit = v ? MANZAI_PARTNER_OPEN : MANZAI_GUIDE_OPEN;
  const u32 resizing = v ? MANZAI_PARTNER_RESIZING : MANZAI_GUIDE_RESIZING;
  // A target of 0 by 0 stands at the end of the talk, so the same slide closes the view.
  s16 tw = 0, th = 0;
  if (!(f & MANZAI_ENDED)) {
    if (f & MANZAI_NEW_ENTRY) {
      // Set even if the size will not change. OxaManzaiControl takes no press while it stands;
      // when the same speaker goes on it is cleared again further down in this call.
      f |= resizing;
      if (v == 1 && OxaManzaiText && OxaManzaiText->speaker == 2) MenuModelMotionSet(m, OxaManzaiText->motion);
    }
    const bool speaking = OxaManzaiText && OxaManzaiText->speaker == (u16)(v + 1);
    tw = speaking ? (v ? PARTNER_LARGE_W : GUIDE_LARGE_W) : SMALL_W;
    th = speaking ? (v ? PARTNER_LARGE_H : GUIDE_LARGE_H) : SMALL_H;
  }
  view.w = MoveSlide(view.w, tw, 3.0f);
  view.h = MoveSlide(view.h, th, 3.0f);
  if (sMenuModelSubWindow *e = (sMenuModelSubWindow *)m->sub_window) {
    e->width = view.w, e->height = view.h;
    // The guide's view keeps its top left corner, the partner's its bottom right: at width 224 the
    // partner's left is 208, at 128 it is 304.
    e->left = v ? (s16)(PARTNER_VIEW_RIGHT - view.w) : GUIDE_VIEW_LEFT;
    e->top = v ? (s16)(PARTNER_VIEW_BOTTOM - view.h) : GUIDE_VIEW_TOP;
  }
  const bool there = view.w == tw && view.h == th;
  if (f & MANZAI_ENDED) {
    if (!there) return false;
    // OxaManzaiControl reports the talk as over when both open bits are gone.
    f &= ~open_bit;
    return true;
  }
  if (there) {
    f |= open_bit;
    f &= ~resizing;
  }
  return false;
}

bool views_open() {
  return (OxaManzaiFlag & (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN)) == (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN);
}
bool speaks(const sOxaManzaiBand &b) { return OxaManzaiText && OxaManzaiText->speaker == b.band; }

void band_text(sOxaManzaiBand &b) {
  b.text.paged = 1;
  eMessageTextChange(&b.text, OxaEventTextMessage(OxaManzaiText));
  eMessageModeChange(&b.text, 34);
}

void band_draw(sOxaManzaiBand &b) {
  eRibbon &f = b.frame;
  if (b.band == 1) {
    f.x = BAND1_X, f.y = BAND1_Y, f.w = (s16)(b.edge - BAND1_X);
  } else {
    f.x = b.edge, f.y = BAND2_Y, f.w = (s16)(BAND2_OUT - b.edge);
  }
  f.z = BAND_Z, f.h = BAND_H;
  if (f.w > 0) eRibbonMain(&f);
  // Text is drawn only on a band that is fully out and at rest, never on one that is sliding.
  if (b.state != MANZAI_BAND_IDLE || !b.shown) return;
  b.text.x = (s16)(b.band == 1 ? BAND1_X + 22 : b.edge + 2), b.text.y = (s16)(f.y + 4), b.text.z = BAND_Z + 2;
  eMessageMain(&b.text);
}
}  // namespace

extern "C" {

u8 *uet_text_buf;
u32 uet_flag;
const u8 *uet_file_end;
// Ended with no open bits is the resting state, in which OxaManzaiControl returns 0 before any
// talk has started.
u32 OxaManzaiFlag = MANZAI_ENDED;
PC_OVL_BSS(02) sOxaManzaiBand OxaManzaiWin[2];
const sOxaTalkEntry *OxaManzaiText;

PC_OVL_BSS(02) sOxaManzaiView OxaManzaiView[2];

void LocalLightSet(sMenuModel *m) {
  if (!m || !m->actor) return;
  sActor *a = m->actor;
  sLightSet &set = a->lights;
  zglLightInit(&set);
  const ZglVector ambient = {0.3f, 0.3f, 0.3f, 1.0f};
  zglLightIntensityAmbient(&set, &ambient);
  const f32 power[3] = {0.55f, 0.35f, 0.55f};
  const ZglVector dirs[3] = {{0.171f, 0.023f, -0.985f, 0}, {0.688f, 0.643f, 0.336f, 0}, {-0.156f, 0.022f, 0.988f, 0}};
  for (int i = 0; i < 3; ++i) {
    const ZglVector c = {power[i], power[i], power[i], 1.0f};
    zglLightIntensityParallel(&set, i, &c);
    zglLightDirection(&set, i, &dirs[i]);
  }
  // Comes last because the matrices are worked out from the intensities and directions entered
  // above.
  zglLightCalcMatrix(&set);
  a->flags |= ACT_F_OWN_LIGHTS;
}

void OxaProcuratorSet(s32 type) {
  sMenuModel *g = (sMenuModel *)OxaModelGuide;
  if (type == OXA_TOP || type == OXA_MAIL) {
    if (!g && MenuModelTask) {
      MenuModelCreate(&OxaModelGuide, GUIDE_CHARACTER);
      // The creation writes through the address of OxaModelGuide, so the pointer has to be read
      // again.
      g = (sMenuModel *)OxaModelGuide;
    }
    MenuModelExtFuncSet(g, type == OXA_TOP ? OxaProcuratorTop : OxaProcuratorMail, nullptr);
  } else {
    MenuModelExtFuncSet(g, OxaProcuratorGoodBy, nullptr);
  }
}

// Lights and fade are set up once, but the pose is written on every frame, so it holds at once
// without easing.
void OxaProcuratorTop(sMenuModel *m, void *) {
  sMenuActorBlock *b = shown_block(m);
  if (!b) return;
  if (m->page_step == 0) {
    LocalLightSet(m);
    MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
    m->page_step = 1;
  }
  b->navel[0] = 1.0f, b->navel[1] = -0.3f;
  b->target_rotation[0] = 0.0f, b->target_rotation[1] = -EIGHTH_TURN;
}

// Eases the model to its mail pose. Step 0 sets up light, camera and fade, step 1 moves, step 2
// rests; the talk callback enters at step 1 to glide back without another fade.
void OxaProcuratorMail(sMenuModel *m, void *) {
  sMenuActorBlock *b = shown_block(m);
  if (!b) return;
  if (m->page_step == 0) {
    LocalLightSet(m);
    camera_zero({0, 0, 4, 1}, {0, 0, 0, 0});
    MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
    m->page_step = 1;
  }
  if (m->page_step != 1) return;
  bool all = true;
  // The &= form calls toward for every value on every frame. With && the values after the first
  // unfinished one would stand still.
  for (int i = 0; i < 3; ++i) all &= toward(b->target_scale[i], 1.0f, 0.01f);
  all &= toward(b->navel[0], 1.0f, 0.02f);
  all &= toward(b->navel[1], -0.3f, 0.01f);
  all &= toward(b->target_rotation[0], 0.0f, 0.01f);
  all &= toward(b->target_rotation[1], -EIGHTH_TURN, 0.01f);
  if (all) m->page_step = 2;
}

void OxaProcuratorGoodBy(sMenuModel *m, void *) {
  sMenuActorBlock *b = shown_block(m);
  if (!b) {
    // A model that has no actor cannot fade, so it is dropped directly; one that is loaded but not
    // laid out yet is waited for.
    if (m && !m->actor) MenuModelUnitBreak(m);
    return;
  }
  if (m->page_step == 0) {
    LocalLightSet(m);
    MenuModelUnitOpen(m, MM_DRAW_FADE_OUT);
    m->page_step = 1;
  }
  // The model spins and moves aside while it fades, and the unit is released once nothing of it is
  // visible.
  b->navel[0] += 0.4f;
  b->target_rotation[1] += 0.4f;
  if (b->opacity <= 0.0f) MenuModelUnitBreak(m);
}

// The guide's side of the talk: it walks to its place, waits for the partner, then runs its view
// until the end. The steps depend on OxaProcuratorManzai2, which waits for GUIDE_AT_TALK before it
// places the partner.
void OxaProcuratorManzai(sMenuModel *m, void *) {
  sMenuActorBlock *b = shown_block(m);
  if (!b) return;
  switch (m->page_step) {
    case 0:
      LocalLightSet(m);
      camera_zero({-1.165374f, 1.183991f, 0.2238139f, 1}, {-0.13090007f, -2.1264544f, -0.055850357f, 0});
      m->page_step = 1;
      [[fallthrough]];
    case 1: {
      bool all = toward(b->navel[0], 1.5f, 0.02f);
      all &= toward(b->navel[1], 0.0f, 0.01f);
      all &= toward(b->target_rotation[0], 0.0f, 0.01f);
      all &= toward(b->target_rotation[1], -EIGHTH_TURN, 0.01f);
      for (int i = 0; i < 3; ++i) all &= toward(b->target_scale[i], 0.5f, 0.01f);
      if (all) m->page_step = GUIDE_AT_TALK;
      break;
    }
    case GUIDE_AT_TALK:
      // Set by the partner once it has faded in fully, so the guide's view does not open before
      // both models stand there.
      if (!(OxaManzaiFlag & MANZAI_PARTNER_IN)) break;
      MenuModelSubWindowSet(m, 1, 1);
      OxaManzaiView[0] = {};
      OxaManzaiView[0].open = 1;
      m->page_step = GUIDE_VIEWING;
      [[fallthrough]];
    case GUIDE_VIEWING:
      view_look(m, {0.04f, 1.0f, 2.25f, 0}, 0.0f);
      if (view_step(m, 0)) {
        // The talk is over and the guide's view has closed.
        MenuModelSubWindowBreak(m);
        OxaManzaiView[0].open = 0;
        MenuModelExtFuncSet(m, OxaProcuratorMail, nullptr);
        // Written after the change of callback, so that OxaProcuratorMail starts with its easing
        // step.
        m->page_step = 1;
      }
      break;
    default: break;
  }
}

void OxaProcuratorManzai2(sMenuModel *m, void *) {
  sMenuActorBlock *b = shown_block(m);
  if (!b) return;
  const sMenuModel *g = (const sMenuModel *)OxaModelGuide;
  switch (m->page_step) {
    case 0: {
      MenuModelDrawTypeSet(m->actor, MM_DRAW_HIDDEN);
      // The guide's pose is copied just below, so it must have come to rest first.
      if (!g || !g->actor || g->page_step < GUIDE_AT_TALK) break;
      LocalLightSet(m);
      const sMenuActorBlock *gb = menu_actor_block(g->actor);
      // With the guide at -45 degrees this gives 135 degrees. The 2.5 along that axis then puts
      // the partner about 1.77 further on x and 1.77 back on z.
      const f32 ry = QUARTER_TURN - gb->target_rotation[1];
      b->target_rotation[0] = gb->target_rotation[0], b->target_rotation[1] = ry;
      for (int i = 0; i < 3; ++i) b->navel[i] = gb->navel[i], b->target_scale[i] = 0.5f;
      // 2.5 along its own turned z axis.
      b->navel[0] += 2.5f * sinf(ry), b->navel[2] += 2.5f * cosf(ry);
      b->opacity = 0.0f;
      m->page_step = 1;
      break;
    }
    case 1:
      // Full opacity takes about five frames; the talk bit and the partner's view wait for it.
      b->opacity += 0.2f;
      if (b->opacity < 1.0f) break;
      b->opacity = 1.0f;
      OxaManzaiFlag |= MANZAI_PARTNER_IN;
      MenuModelSubWindowSet(m, 2, 1);
      OxaManzaiView[1] = {};
      OxaManzaiView[1].open = 1;
      m->page_step = 2;
      [[fallthrough]];
    case 2:
      view_look(m, {0.0f, 0.88f, 0.5f, 0}, -0.3f);
      if (view_step(m, 1)) {
        MenuModelSubWindowBreak(m);
        OxaManzaiView[1].open = 0;
        MenuModelUnitBreak(m);
        m->page_step = 3;
      }
      break;
    default: break;
  }
}

// Rounds the start up to 16 bytes and returns the first byte behind the buffer for the next user
// of the work area. The area needs up to 15 bytes more than OXA_TALK_BYTES. The cleared count
// makes OxaEventTextNextGet return null until a talk is parsed.
u8 *OxaEventTextInit(u8 *work) {
  uet_text_buf = (u8 *)(((uintptr_t)work + 15) & ~(uintptr_t)15);
  memset(uet_text_buf, 0, OXA_TALK_BYTES);
  uet_flag = 0;
  return uet_text_buf + OXA_TALK_BYTES;
}

// Returns the tag at the position and moves past it: "<msg>" gives 3 and advances five bytes. An
// unknown tag advances past its '<' only, and without a '<' nothing moves. The byte after the name
// is skipped without being compared.
s32 OxaEventTextSymbolCheck(const u8 **at, const u8 *end) {
  const u8 *p = *at;
  if (p >= end || *p != '<') return TAG_NONE;
  for (s32 t = 0; t < 7; ++t) {
    const size_t n = strlen(kTags[t]);
    if ((size_t)(end - p) >= n + 2 && !memcmp(p + 1, kTags[t], n)) {
      *at = p + 2 + n;
      return t + 1;
    }
  }
  *at = p + 1;
  return TAG_NONE;
}

s32 OxaEventTextMake(s32 n) {
  if (!uet_text_buf || !OxaEventTextMakeWork) return -1;
  uet_flag = 0;
  char name[32];
  // The double remainder keeps the number within two digits for negative n as well: 105 reads
  // event05, -1 reads event99.
  snprintf(name, sizeof name, "data\\oxa\\event%02d.txt", ((n % 100) + 100) % 100);
  u8 *file = (u8 *)(((uintptr_t)OxaEventTextMakeWork + 15) & ~(uintptr_t)15);
  const s32 size = zgl_cd_read_within(name, file, OXA_EVENT_TEXT_BYTES);
  if (size < 0) {
    pc_log("terminal: %s %s", name, size == -2 ? "is larger than its 8192 bytes: not read" : "cannot be read");
    return -1;
  }
  const u8 *end = file + size;
  uet_file_end = end;
  // First pass: the entries, comments left out.
  u32 count = 0;
  // Counting comes first because the message bytes start right behind the entry table, whose size
  // must be known before any text is copied.
  for (const u8 *p = file; p < end;) {
    if (*p != '<') {
      ++p;
      continue;
    }
    const s32 t = OxaEventTextSymbolCheck(&p, end);
    if (t == TAG_SPEECH) ++count;
    else if (t == TAG_MEMO) skip_memo(p, end);
  }
  if (count == 0) {
    pc_log("terminal: %s holds no talk", name);
    return -1;
  }
  // The + 1 leaves at least one text byte for each entry. Entries above this number are dropped
  // when they are stored.
  const u32 most = (OXA_TALK_BYTES - HEAD_BYTES) / (sizeof(sOxaTalkEntry) + 1);
  if (count > most) count = most;
  memset(uet_text_buf, 0, OXA_TALK_BYTES);
  entry_count() = (u16)count;
  read_cursor() = 0;
  u8 *text = uet_text_buf + HEAD_BYTES + count * sizeof(sOxaTalkEntry);
  const u8 *limit = uet_text_buf + OXA_TALK_BYTES;
  u32 at = 0;
  sOxaTalkEntry entry{};
  for (const u8 *p = file;;) {
    // Only line ends are skipped between tags; a blank before a tag reaches the default case and
    // the talk is refused.
    OxaEventTextGyouJump(p, end);
    if (p >= end) break;
    switch (OxaEventTextSymbolCheck(&p, end)) {
      case TAG_SPEECH:
        entry = {};
        // Reads past the entry's number and discards it: entries play in the order of the file.
        OxaEventTextNumberGet(p, end);
        break;
      case TAG_CHAR: entry.speaker = OxaEventTextCharCheck(p, end); break;
      case TAG_MOT: entry.motion = OxaEventTextNumberGet(p, end); break;
      case TAG_MSG: {
        OxaEventTextGyouJump(p, end);
        const u32 bytes = OxaEventTextMessageMake(p, end, text, limit, entry.pages);
        if (!bytes) {
          pc_log("terminal: %s: entry %u does not fit the talk buffer; the talk ends before it", name, at);
          entry_count() = (u16)at;
          // The entries finished so far remain playable; the talk fails only if there are none.
          uet_flag = at != 0;
          return at ? 0 : -1;
        }
        // Kept as an offset from the buffer. The header takes the first bytes, so no message has
        // offset 0, and 0 can mean an entry without one.
        entry.message = (u32)(text - uet_text_buf);
        text += bytes;
        break;
      }
      case TAG_SPEECH_END:
        // An entry counts only at its closing tag, so one left open at the end of the file is
        // lost.
        if (at < count) records()[at++] = entry;
        entry = {};
        break;
      case TAG_MEMO: skip_memo(p, end); break;
      case TAG_MEMO_END: break;
      default:
        pc_log("terminal: %s: a line starts with no known tag", name);
        entry_count() = (u16)at;
        return -1;
    }
  }
  entry_count() = (u16)at;
  uet_flag = 1;
  return 0;
}

// Step 0 gives the current entry, 1 the next. The cursor moves even when it leaves the table; -1
// at the start wraps to 65535, which is beyond the count and gives null.
const sOxaTalkEntry *OxaEventTextNextGet(s32 step) {
  if (!uet_text_buf) return nullptr;
  read_cursor() = (u16)(read_cursor() + step);
  if (read_cursor() >= entry_count()) return nullptr;
  return &records()[read_cursor()];
}

// Gives an empty text instead of null, so callers can pass the result straight on.
const u8 *OxaEventTextMessage(const sOxaTalkEntry *entry) {
  static const u8 kNone[1] = {0};
  if (!entry || !uet_text_buf || !entry->message || entry->message >= OXA_TALK_BYTES) return kNone;
  return uet_text_buf + entry->message;
}

s32 OxaManzaiInit(s32 n) {
  // Set before anything can fail, so that after a return of -1 the control function sees no
  // running talk.
  OxaManzaiFlag = MANZAI_ENDED;
  OxaManzaiText = nullptr;
  memset(OxaManzaiWin, 0, sizeof OxaManzaiWin);
  if (OxaEventTextMake(n) < 0) return -1;
  OxaManzaiText = OxaEventTextNextGet(0);
  if (!OxaManzaiText) return -1;
  for (u8 b = 0; b < 2; ++b) {
    sOxaManzaiBand &w = OxaManzaiWin[b];
    w.band = (u8)(b + 1);
    OxaObjectTaskCreate(tskOxaManzaiWin, &w);
  }
  if (sMenuModel *g = (sMenuModel *)OxaModelGuide) {
    if (!OxaModelSecond) MenuModelCreate(&OxaModelSecond, PARTNER_CHARACTER);
    MenuModelExtFuncSet(g, OxaProcuratorManzai, nullptr);
    MenuModelExtFuncSet((sMenuModel *)OxaModelSecond, OxaProcuratorManzai2, nullptr);
    // The open bits are left out: the views set them when they reach their size, and until then
    // the bands wait.
    OxaManzaiFlag = MANZAI_GUIDE_RESIZING | MANZAI_PARTNER_RESIZING;
  } else {
    // Without a guide there are no views: they count as open at once.
    OxaManzaiFlag = MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN;
  }
  pc_log("terminal: talk %d", n);
  return 0;
}

// Returns 1 while the talk or its closing still runs, 0 when everything has gone.
s32 OxaManzaiControl(void) {
  u32 &f = OxaManzaiFlag;
  if (f & MANZAI_ENDED) {
    // The views close once the bands have gone.
    for (const sOxaManzaiBand &b : OxaManzaiWin)
      if (b.band && b.state != MANZAI_BAND_WAIT && b.shown) return 1;
    // The views close themselves; without a guide there are none.
    if (!OxaModelGuide) f &= ~(u32)(MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN);
    return f & (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN) ? 1 : 0;
  }
  if (views_open()) {
    // Both bits last for one round: a new entry is announced in one call and withdrawn in the
    // next, and the bands and views must pick it up in between.
    f &= ~(u32)(MANZAI_PAGE_TAKEN | MANZAI_NEW_ENTRY);
    if (!(f & (MANZAI_BAND_TOOK | MANZAI_GUIDE_RESIZING | MANZAI_PARTNER_RESIZING)) &&
        PadData[0].word2.pressed == ZGL_PAD_CIRCLE) {
      f |= MANZAI_PAGE_TAKEN;
      const u16 who = OxaManzaiText ? OxaManzaiText->speaker : 0;
      // An entry without a known speaker has no band, so Circle goes straight on to the next one.
      sOxaManzaiBand *b = who == 1 || who == 2 ? &OxaManzaiWin[who - 1] : nullptr;
      if (b && (!b->shown || b->state != MANZAI_BAND_IDLE)) return 1;  // still coming in
      if (b) {
        eMessage &m = b->text;
        // A page still typing shows whole; a wait key's page turns.
        if (!(m.flags & MESSAGE_PAGE_DONE) || m.page + 1 < (s32)OxaManzaiText->pages) {
          // pages counts the wait keys. With two of them page 0 turns, as 1 < 2, while on page 1
          // the test fails and the next entry follows.
          eMessageNextPage(&m, 0);
          return 1;
        }
      }
      const sOxaTalkEntry *next = OxaEventTextNextGet(1);
      oxa_sound(SOUND_CONFIRM);
      if (next) {
        OxaManzaiText = next;
        f |= MANZAI_NEW_ENTRY;
      } else {
        f |= MANZAI_ENDED;
      }
    }
  }
  return 1;
}

void tskOxaManzaiWin(sOxaObject *o, void *work) {
  sOxaManzaiBand &b = *(sOxaManzaiBand *)work;
  // Leaving the mail section ends the band whatever state it is in.
  if (OxaWork.type != OXA_MAIL) {
    o->status = -1;
    return;
  }
  const s16 out = b.band == 1 ? BAND1_OUT : BAND2_OUT, in = b.band == 1 ? BAND1_IN : BAND2_IN;
  if (o->status == 0) {
    eRibbonSet(&b.frame, 3);
    eMessageSet(&b.text, nullptr);
    b.text.mode = 34;
    b.edge = out;
    b.state = MANZAI_BAND_WAIT;
    return;
  }
  u32 &f = OxaManzaiFlag;
  switch (b.state) {
    case MANZAI_BAND_WAIT:
      // No band moves until both views have reached their size.
      if (!views_open()) return;
      if (speaks(b)) {
        b.state = MANZAI_BAND_OPEN;
        band_text(b);
      } else {
        b.state = MANZAI_BAND_IDLE;
      }
      break;
    case MANZAI_BAND_IDLE:
      f &= ~(u32)MANZAI_BAND_TOOK;
      if (f & MANZAI_ENDED) {
        b.ends = 1;
        // A band that was never out already stands at its outer edge, so its closing finishes on
        // the next frame.
        b.state = MANZAI_BAND_CLOSE;
      } else if (f & MANZAI_NEW_ENTRY) {
        if (speaks(b)) {
          // The same speaker again keeps the band out: only the text changes.
          band_text(b);
          if (!b.shown) b.state = MANZAI_BAND_OPEN;
        } else if (b.shown) {
          // The former speaker's band goes in while the other band, seeing the same bit, comes
          // out.
          b.state = MANZAI_BAND_CLOSE;
        }
        f |= MANZAI_BAND_TOOK;
      }
      break;
    case MANZAI_BAND_OPEN:
      b.shown = 1;
      b.edge = MoveSlide(b.edge, in, 3.0f);
      if (b.edge == in) b.state = MANZAI_BAND_IDLE;
      break;
    case MANZAI_BAND_CLOSE:
      b.edge = MoveSlide(b.edge, out, 3.0f);
      if (b.edge != out) break;
      b.shown = 0;
      b.state = MANZAI_BAND_IDLE;
      if (b.ends) {
        o->status = -1;
        // Back in the waiting state the band no longer holds up OxaManzaiControl, and the return
        // leaves it undrawn.
        b.state = MANZAI_BAND_WAIT;
        return;
      }
      break;
    default: break;
  }
  band_draw(b);
}

}  // extern "C"
