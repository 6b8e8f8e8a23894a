/*
 * Plays the animations of a card match from a fixed set of records in the game state.
 * CardSetEffect claims a free record and gives it a kind, a position, a velocity and the length of
 * its first stage; CardDispEffect then moves and draws the records that belong to a player's pass.
 * Each kind maps to a list of stages, and a record whose list has ended is freed by setting its
 * kind to 0. Sprite textures come from effect files, and a frame is drawn only after
 * card_effect_file_read has reported enough bytes for its file.
 */
#include "game1/cardgame/card_effect.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/sound.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"

namespace {

constexpr u8 ALPHA = 0x48;
constexpr f32 FAR_DECK_Y = 1.81f, NEAR_DECK_Y = -1.81f, SPREAD_Y = 0.7885f, RISE = 0.0066667f;
constexpr s32 SE_FLASH = 0x2000d, SE_HIT = 0x20008, SE_CUT = 0x2000a;

// Indexes FILE_TABLE and both arrays in Module, so the order here and in the table must stay the
// same.
enum File : s32 { ATAC_A, ATAC_B, ATAC_C, ATAC_D, FLAS, BOM, ZAN, SHOT, RANG, MISL, FILES };

struct EffectFile {
  const char *name;
  u32 frame;  // bytes of one frame's texture
};
// Frames lie back to back, so frame 3 of zan.bin starts at 3 * 7552 = 22656.
const EffectFile FILE_TABLE[FILES] = {
    {"effect\\atac_a.bin", 5248}, {"effect\\atac_b.bin", 5248}, {"effect\\atac_c.bin", 5248},
    {"effect\\atac_d.bin", 5248}, {"effect\\flas.bin", 5248},   {"effect\\bom.bin", 5248},
    {"effect\\zan.bin", 7552},    {"effect\\shot.bin", 7552},   {"effect\\rang.bin", 7552},
    {"effect\\misl.bin", 7552},
};

// What one stage of an animation does.
enum Step : u8 { FLIGHT, HIDDEN_FLIGHT, PAUSE, IMPACT, DESTROY, BURSTS, SPRITE, SPRITE_MOVED, FLASH, WAIT, NUMBER, END };

struct Module {
  s32 bytes[FILES];  // what the set-up read of each file; 0 none
  bool told[FILES];
} s;

// The last digit picks the pictures, sound and impact length, so kinds 1, 21 and 31 share them and
// differ in their stages.
s32 base_kind(s32 kind) { return kind == 33 ? 3 : kind % 10; }

// The stages of a kind in order, END-terminated.
const Step *program(s32 kind) {
  // The first stage gets its length from CardSetEffect; frames_of is asked only about stages
  // entered later. That is how WAIT can have no length there. Kinds 13 and 23 are stored as 12 and
  // 3 and need no case, and a null result makes advance free the record.
  static const Step fly_hit_destroy[] = {FLIGHT, IMPACT, DESTROY, END};
  static const Step fly_hit[] = {FLIGHT, IMPACT, END};
  static const Step hidden_destroy[] = {HIDDEN_FLIGHT, PAUSE, IMPACT, DESTROY, END};
  static const Step hidden[] = {HIDDEN_FLIGHT, PAUSE, IMPACT, END};
  static const Step spread[] = {FLIGHT, IMPACT, BURSTS, END};
  static const Step burst[] = {SPRITE, END};
  static const Step double_burst[] = {SPRITE, SPRITE_MOVED, END};
  static const Step flash[] = {FLASH, END};
  static const Step number[] = {NUMBER, END};
  static const Step late_number[] = {WAIT, NUMBER, END};
  switch (kind) {
    case 1: case 2: case 3: return fly_hit_destroy;
    case 4: return fly_hit;
    case 21: case 22: case 31: case 32: return hidden_destroy;
    case 24: case 34: return hidden;
    case 33: return spread;
    case 5: return burst;
    case 25: return double_burst;
    case 10: return flash;
    case 12: return number;
    case 11: case 14: case 15: case 16: return late_number;
    default: return nullptr;
  }
}

bool loss_kind(s32 kind) { return kind == 11 || kind == 14 || kind == 15 || kind == 16; }

// The frames of a stage and the sound that opens it.
s32 frames_of(const CardEffect &e, Step step, s32 *sound) {
  *sound = 0;
  const s32 b = base_kind(e.kind);
  switch (step) {
    case FLIGHT:
    case HIDDEN_FLIGHT:
    case SPRITE:
    case NUMBER: return 15;
    case PAUSE: return e.kind > 30 ? 18 : 9;
    case IMPACT:
      *sound = b == 1 ? SE_CUT : SE_HIT;
      // play counts the picture up to this number minus 1, so 13 frames show pictures 0 to 12.
      return b == 1 ? 13 : b == 2 ? 16 : b == 3 ? 11 : 15;
    case DESTROY: return 20;
    case BURSTS:
    case SPRITE_MOVED: *sound = SE_HIT; return 15;
    case FLASH: return 30;
    default: return 0;
  }
}

ps2addr model(const char *name) { return card_match_file(name); }

// Whether the `limit` bytes at `block` hold a whole texture: its head, its
// table and every image's data.
bool whole_texture(ps2addr block, u64 limit) {
  // The head must fit before any of its fields is read. Negative fields are refused before the
  // casts, which would turn them into huge unsigned values, and the sums are 64-bit so that large
  // offsets cannot wrap round below the limit.
  if (limit < sizeof(ZtxTexture)) return false;
  const ZtxTexture *z = (const ZtxTexture *)(uintptr_t)block;
  if (memcmp(z->magic, "ZTX", 3) != 0 || z->count < 0 || z->table_offset < 0) return false;
  const u64 table = (u64)z->table_offset, count = (u64)z->count;
  if (table + count * sizeof(ZtxImage) > limit) return false;
  for (u64 i = 0; i < count; ++i) {
    const ZtxImage &e = ((const ZtxImage *)(uintptr_t)(block + table))[i];
    // qwc counts units of 16 bytes.
    if ((u64)e.data_offset + 16 * (u64)e.qwc > limit) return false;
  }
  return true;
}

// Frame `k` of an effect file, or 0 when its texture does not lie whole
// inside its block and the bytes read (the last block may be short).
ps2addr frame_at(File f, s32 k) {
  const EffectFile &ef = FILE_TABLE[f];
  const ps2addr base = card_match_file(ef.name);
  const u64 start = (u64)(k < 0 ? 0 : k) * ef.frame, bytes = (u64)s.bytes[f];
  if (base && k >= 0 && start < bytes) {
    // With 12000 bytes read of a file with 5248-byte frames, frame 2 starts at 10496 and has 1504
    // bytes to fit in.
    const u64 limit = bytes - start < ef.frame ? bytes - start : ef.frame;
    if (whole_texture(base + (u32)start, limit)) return base + (u32)start;
  }
  // Logged once per file until that file is read again, as this can be reached every frame.
  if (!s.told[f]) {
    s.told[f] = true;
    pc_log("cardgame: %s holds no frame %d: its missing frames are not drawn", ef.name, k);
  }
  return 0;
}

// Sets the rotation and scale part to identity and keeps the last row, the translation, so a
// sprite stays at its place but loses any turn of the pass matrix.
void upright(ZglMatrix &m) {
  for (s32 r = 0; r < 3; ++r)
    for (s32 c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
}

struct Sprite {
  File file;
  s32 frame;
  bool effect1;  // the quad used with the record's scale
  bool upright;
  f32 dx, dy;
};

void draw(const ZglMatrix &pass, const CardEffect &e, const Sprite &sp) {
  const ps2addr tex = frame_at(sp.file, sp.frame);
  if (!tex) return;
  ZglMatrix m = card_at(pass, e.pos[0] + sp.dx, e.pos[1] + sp.dy, e.pos[2]);
  // Must come before the scaling, which it would otherwise erase.
  if (sp.upright) upright(m);
  if (sp.effect1 || sp.file == FLAS) {
    const ZglVector k = {e.scale[0], e.scale[1], e.scale[2], 1.0f};
    zglMatrixScale(&m, &m, &k);
  }
  nmlModelSetToumei(1);
  nmlModelSetAlpha(ALPHA);
  card_plate(model(sp.effect1 ? "effect\\effect1.lex" : "effect\\effect0.lex"), tex, m, &asColor);
  // Switched off again so that what is drawn next is not affected. The early return above happens
  // before it is switched on.
  nmlModelSetToumei(0);
}

ps2addr digit_model(bool gain, s32 d) {
  char name[8];
  snprintf(name, sizeof name, "%c%d.lex", gain ? 'L' : 'R', d);
  return card_file(name);
}

void number(const ZglMatrix &pass, const CardEffect &e) {
  // For kind 12 the stage tells two digit sets apart: stage 0 uses the L models and, without a
  // target, the near deck; stage 1 uses the R models and the far deck.
  const bool gain = e.kind == 12 && e.stage == 0;
  f32 ref[3] = {0.0f, NEAR_DECK_Y, 0.0f};
  if (e.target) memcpy(ref, e.target->pos, sizeof ref);
  else if (e.kind == 12 && e.stage == 1) ref[1] = FAR_DECK_Y;
  ZglMatrix m = card_at(pass, ref[0], ref[1], ref[2]);
  // The target's place is kept but its turn dropped, so the number's own offset and rise are
  // applied along upright axes.
  upright(m);
  m = card_at(m, e.pos[0], e.pos[1], e.pos[2]);
  const s32 v = e.value > 99 ? 99 : e.value;
  const bool left = e.kind == 14;
  const ps2addr tex = card_file("CardInfo2.bin");
  nmlModelSetToumei(1);
  nmlModelSetAlpha(ALPHA);
  // The tens digit appears only from 10 on: 7 draws one digit, 23 draws a 2 at 0.15 and a 3 at
  // 0.25. Kind 14 puts its digits to the left instead.
  if (v >= 10) card_plate(digit_model(gain, v / 10), tex, card_at(m, left ? -0.35f : 0.15f, 0.0f, 0.1f), &asColor);
  card_plate(digit_model(gain, v % 10), tex, card_at(m, left ? -0.25f : 0.25f, 0.0f, 0.1f), &asColor);
  nmlModelSetToumei(0);
}

File flight_file(s32 b) { return b == 1 ? ATAC_C : b == 2 ? ATAC_D : b == 3 ? ATAC_B : ATAC_A; }
File impact_file(s32 b) { return b == 1 ? ZAN : b == 2 ? SHOT : b == 3 ? RANG : MISL; }

void move(CardEffect &e) {
  for (s32 k = 0; k < 3; ++k) e.pos[k] += e.vel[k];
}

// One frame of the record's current stage, drawn at the timer's frame.
void play(const ZglMatrix &pass, CardEffect &e, Step step) {
  // advance has already counted the timer down, so a stage of 15 frames arrives here with t from
  // 14 to 0.
  const s32 t = e.timer, b = base_kind(e.kind);
  switch (step) {
    case FLIGHT:
      move(e);
      draw(pass, e, {flight_file(b), 14 - t, false, false, 0, 0});
      break;
    case HIDDEN_FLIGHT: move(e); break;
    case IMPACT: {
      s32 none;
      const s32 last = frames_of(e, IMPACT, &none) - 1;
      draw(pass, e, {impact_file(b), last - t, true, false, 0, 0});
      break;
    }
    // Each picture is held for two frames: t from 19 to 0 gives pictures 1 to 10.
    case DESTROY: draw(pass, e, {BOM, 10 - t / 2, false, true, 0, 0}); break;
    case BURSTS: {
      static const f32 at[4][2] = {{-0.54f, 0.3915f}, {0.54f, 0.3915f}, {-0.54f, -0.3915f}, {0.54f, -0.3915f}};
      for (const auto &d : at) draw(pass, e, {SHOT, 15 - t, true, true, d[0], d[1]});
      break;
    }
    case SPRITE:
    case SPRITE_MOVED: draw(pass, e, {SHOT, 15 - t, false, true, 0, 0}); break;
    case FLASH: draw(pass, e, {FLAS, 29 - t, false, true, 0, 0}); break;
    case NUMBER:
      move(e);
      number(pass, e);
      break;
    default: break;
  }
}

// The record's frame: the stage ends when its timer has run out (the
// next one starts in the same frame), else the timer counts down.
void advance(const ZglMatrix &pass, CardEffect &e) {
  const Step *prog = program(e.kind);
  if (!prog) {
    e.kind = 0;
    return;
  }
  // The stage of a kind 12 record is its digit set: it has one stage.
  u8 at = e.kind == 12 ? 0 : e.stage;
  while (e.timer == 0) {
    ++at;
    const Step next = prog[at];
    if (next == END) {
      e.kind = 0;
      return;
    }
    // The destruction plays only for a target whose first entry has no hp left; otherwise the
    // animation ends with the impact.
    if (next == DESTROY && (!e.target || e.target->entry[0].hp > 0)) {
      e.kind = 0;
      return;
    }
    s32 sound;
    e.timer = (u8)frames_of(e, next, &sound);
    if (sound) zglSoundEffectNormalID(sound, 0);
    if (next == SPRITE_MOVED) {
      // CardSetEffect starts kind 25 at -0.125 on both axes, so the second burst lands at +0.125.
      e.pos[0] += 0.25f;
      e.pos[1] += 0.25f;
    }
    if (e.kind != 12) e.stage = at;
  }
  // Counted down before drawing, so the last frame is drawn at 0 and the next stage begins one
  // frame later.
  --e.timer;
  play(pass, e, prog[at]);
}

void start_toward(CardEffect &e, f32 x, f32 y, f32 z) {
  // Divided by the 15 frames a flight lasts, so from y 0 to 1.81 it moves about 0.1207 per frame.
  // The z argument is the speed itself, not a destination.
  e.vel[0] = (x - e.pos[0]) / 15.0f;
  e.vel[1] = (y - e.pos[1]) / 15.0f;
  e.vel[2] = z;
}

// A number's record: attached to `target`, its value's magnitude; a value
// of 0 frees it (false).
bool number_record(CardEffect &e, CardSlot *target, s32 v) {
  e.target = target;
  e.pos[0] = e.pos[1] = 0.0f;
  e.pos[2] = 0.1f;
  if (v == 0) {
    e.kind = 0;
    return false;
  }
  // Every kind keeps to two digits, so no digit model past 9 is asked for.
  const s32 magnitude = v < 0 ? -v : v;
  // Limited before the narrowing to 8 bits, which could otherwise turn a large value into a small
  // one.
  e.value = (u8)(magnitude > 99 ? 99 : magnitude);
  return true;
}

}  // namespace

void card_effect_file_read(const char *name, s32 bytes) {
  for (s32 f = 0; f < FILES; ++f)
    if (strcmp(FILE_TABLE[f].name, name) == 0) {
      // A negative size counts as nothing read. Setting the size also allows a new message about
      // missing frames; names not in the table are ignored.
      s.bytes[f] = bytes < 0 ? 0 : bytes;
      s.told[f] = false;
    }
}

extern "C" {

void CardSetEffect(s32 player, CardGameState *state, s32 kind, s32 value, s32 sound, const f32 *position,
                   CardSlot *target) {
  CardEffect *e = nullptr;
  for (CardEffect &r : state->effects)
    if (r.kind == 0) {
      e = &r;
      break;
    }
  // With every record in use the request is dropped, its sound included.
  if (!e) return;
  // Only the low byte counts, read as signed: 0xFE becomes -2, which a number record shows as 2.
  const s32 v = (s8)value;
  e->player = (u8)(player & 1);
  e->kind = (u8)kind;
  e->stage = 0;
  e->timer = 15;
  e->value = 0;
  e->sound = sound;
  e->target = nullptr;
  for (f32 *f : {e->pos, e->vel, e->scale}) memset(f, 0, 4 * sizeof(f32));
  e->scale[0] = e->scale[1] = e->scale[2] = e->scale[3] = 1.0f;
  e->pos[3] = 1.0f;
  if (position) {
    e->pos[0] = position[0];
    e->pos[1] = position[1];
    e->pos[2] = position[2] + 0.1f;
  }
  const f32 big[3] = {1.5f, 1.5f, 1.0f};
  auto big_scale = [&] { memcpy(e->scale, big, sizeof big); };
  switch (kind) {
    case 5:
    case 25:
      if (sound) zglSoundEffectNormalID(sound, 0);
      if (!position) {
        e->pos[0] = 0.0f;
        e->pos[1] = FAR_DECK_Y;
        e->pos[2] = 0.15f;
      }
      big_scale();
      if (kind == 25) {
        e->pos[0] -= 0.125f;
        e->pos[1] -= 0.125f;
      }
      break;
    case 10:
      zglSoundEffectNormalID(SE_FLASH, 0);
      if (!position) {
        e->pos[1] = v ? FAR_DECK_Y : NEAR_DECK_Y;
        e->pos[2] = 0.1f;
      }
      // FLASH is the first stage, so its 30 frames have to be set here.
      e->timer = 30;
      big_scale();
      break;
    case 11:
    case 14:
    case 15:
    case 16:
      if (!number_record(*e, target, v)) break;
      e->vel[1] = 0.0053333f;
      // This is the length of WAIT. The upward speed has no effect until the NUMBER stage, where
      // the record starts to move.
      e->timer = kind == 15 ? 24 : kind == 16 ? 33 : 15;
      break;
    case 12:
    case 13:
      // Kind 13 is kind 12 with the other digit set, marked by stage 1. A negative value drifts
      // down, a positive one up.
      e->stage = kind == 13 ? 1 : 0;
      if (!number_record(*e, target, v)) break;
      e->kind = 12;
      e->vel[1] = v < 0 ? -0.0033333f : 0.0053333f;
      break;
    default: {
      if (sound) zglSoundEffectNormalID(sound, 0);
      const bool spread = kind == 23 || kind == 33;
      if (kind == 23) e->kind = 3;
      if (target) {
        e->target = target;
        // Aims at the target's x and y with their signs turned.
        start_toward(*e, -target->pos[0], -target->pos[1], spread ? RISE : 0.0f);
      } else if (kind == 2 || kind == 4 || kind == 22 || kind == 24 || kind == 32 || kind == 34) {
        start_toward(*e, 0.0f, FAR_DECK_Y, RISE);
      } else if (spread) {
        start_toward(*e, 0.0f, SPREAD_Y, RISE);
      }
      big_scale();
      break;
    }
  }
  ++state->effectCount;
}

void CardDispEffect(s32 player, CardGameState *state, const ZglMatrix *matrix) {
  for (CardEffect &e : state->effects) {
    if (e.kind == 0) continue;
    // The loss kinds belong to the other player's pass: a kind 11 record of player 0 is handled
    // when player 1 is drawn. A record advances only in its own pass, so calling this twice for
    // one player in a frame would run those animations at double speed.
    const s32 pass = loss_kind(e.kind) ? e.player ^ 1 : e.player;
    if (pass != (player & 1)) continue;
    advance(*matrix, e);
  }
}

}  // extern "C"
