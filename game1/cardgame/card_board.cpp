/*
 * Draws the card table for one frame: both boards, the cursor, the phase plate and list, and the
 * text of the list windows. card_board_draw is the entry point; it runs the CardPlayDisp views for
 * each player, giving player 2 the same player 1 positions through a transform turned by half a
 * circle. Drawing also advances the animation: flights, hand styles, cursor pulses and the plate
 * count down inside the views, so one call is one frame of movement. Model addresses are looked up
 * on first use and kept, and the four pulsing lights written by the cursor view are shared with
 * the other views.
 */
#include "game1/cardgame/card_board.h"

#include <cstdio>
#include <cstring>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/nml/nml.h"
#include "platform/console/program.h"

// The two rows are the first and last place of a hand; the cards in between are spread evenly. The
// hand view reads the 1P pair for both players, since player 2's board is already turned.
const f32 HandPos1P[2][3] = {{-2.516f, -1.839f, 0.002f}, {-1.26f, -1.839f, 0.002f}};
const f32 HandPos2P[2][3] = {{2.516f, 1.839f, 0.002f}, {1.26f, 1.839f, 0.002f}};
const f32 CPSInfoPos[CARD_SLOTS][3] = {
    {-1.574f, -0.397f, 0.002f}, {1.574f, -0.397f, 0.002f}, {-1.574f, -1.18f, 0.002f}, {1.574f, -1.18f, 0.002f}};
const f32 DisposeHP10pos[CARD_SLOTS][3] = {
    {-2.406f, -0.3319f, 0.05f}, {-2.406f, -0.699f, 0.05f}, {-2.406f, -1.079f, 0.05f}, {-2.406f, -1.459f, 0.05f}};
const f32 DisposeHP01pos[CARD_SLOTS][3] = {
    {-2.319f, -0.3319f, 0.05f}, {-2.319f, -0.699f, 0.05f}, {-2.319f, -1.079f, 0.05f}, {-2.319f, -1.459f, 0.05f}};

// CardPlayDispCursor rewrites row 3 of these four lights every frame. A view drawn before it, such
// as the deck, therefore shows the pulse of the previous frame.
PC_OVL_DATA(10) ZglMatrix CMColor = card_light(1.5f, 1.5f, 1.5f);
PC_OVL_DATA(10) ZglMatrix CLColor = card_light(1.5f, 1.5f, 1.5f);
PC_OVL_DATA(10) ZglMatrix CLP1Color = card_light(0.5f, 0.5f, 1.5f);
PC_OVL_DATA(10) ZglMatrix CLP2Color = card_light(0.5f, 0.5f, 0.5f);

// Each name is a field of 16 bytes that may be full without a terminator, so readers must copy it
// and end it themselves, as CardDeckListDisp does.
PC_OVL_DATA(10) char DeckListStr[CARD_DECK_NAMES][16] = {"Deck 1", "Deck 2", "Deck 3", "Deck 4", "Deck 5"};

// The phase-name models of the plate and of the list, at the addresses the
// match's set-up reads them to (filled with the match's other models).
PC_OVL_DATA(10) u32 CPISMdlLst[CARD_PHASES];
// One entry for each phase of a single turn, indexed by phase % 7. CPISMdlLst above is indexed by
// the full phase number and holds the same seven models twice.
PC_OVL_DATA(10) u32 CPIPhaseMdlLst[7];

namespace {

// The match's other plates, where the set-up reads their files. Which of
// the loaded plates backs the phase plate, the turn counter and the list is
// the disc's; these are the files whose names say so.
struct MatchModels {
  bool found;
  ps2addr e_large;  // a battlefield card's E mark
  ps2addr e_small;  // a standby or situation card's
  ps2addr down_large, down_small;
  ps2addr ready;  // a wait marker run out
  ps2addr waiting;
  ps2addr lost_pile;
  ps2addr deck_top[2];
  ps2addr hp_bar;
  ps2addr turn_label;
  ps2addr list_backing[7];
  ps2addr plate_backing;
  ps2addr turn_panel;
  ps2addr plates_texture, deck_texture, hp_bar_texture;
};
// In the overlay's data beside the lists it fills, so that an overlay load
// puts both back together.
PC_OVL_DATA(10) MatchModels match;

// The phases' names in the order of the phase numbers of one player's turn.
constexpr const char *PHASE_NAMES[7] = {"dlow", "move", "event", "set", "block", "battle", "adjust"};

// Fills the table and both phase lists on the first call and returns at once afterwards. The phase
// lists are valid only after this has run, so a view that reads them has to call it first.
const MatchModels &models() {
  MatchModels &m = match;
  if (m.found) return m;
  m.found = true;
  m.e_large = card_match_file("game\\E_L.lex");
  m.e_small = card_match_file("game\\E_S.lex");
  m.down_large = card_match_file("game\\down_L.lex");
  m.down_small = card_match_file("game\\down_s.lex");
  m.ready = card_match_file("game\\on.lex");
  m.waiting = card_match_file("game\\off.lex");
  m.lost_pile = card_match_file("game\\NewYama.lex");
  m.deck_top[0] = card_match_file("game\\NewYama1P.lex");
  m.deck_top[1] = card_match_file("game\\NewYama2P.lex");
  m.hp_bar = card_match_file("game\\HPbar.lex");
  m.turn_label = card_match_file("game\\tern.lex");
  m.plate_backing = card_match_file("game\\up_L.lex");
  m.turn_panel = card_match_file("game\\up_R.lex");
  m.plates_texture = card_match_file("game\\up_LR.bin");
  m.deck_texture = card_match_file("game\\yama.ztx");
  m.hp_bar_texture = card_match_file("game\\HPbar.ztx");
  char name[32];
  for (s32 i = 0; i < 7; ++i) {
    // The comma expression formats into name and then yields it, so the one buffer serves three
    // lookups in turn. Index 0 gives phase1.lex, dlow2.lex and dlow.lex.
    m.list_backing[i] = card_match_file((snprintf(name, sizeof name, "game\\phase%d.lex", i + 1), name));
    CPIPhaseMdlLst[i] = card_match_file((snprintf(name, sizeof name, "game\\%s2.lex", PHASE_NAMES[i]), name));
    // Player 2's phases follow player 1's at a distance of 7, so phases 5 and 12 share the battle
    // model.
    CPISMdlLst[i] = CPISMdlLst[i + 7] =
        card_match_file((snprintf(name, sizeof name, "game\\%s.lex", PHASE_NAMES[i]), name));
  }
  return m;
}

// Scales of a card: LARGE on the battlefield, SMALL everywhere else on the table.
constexpr f32 SMALL = 0.175f, LARGE = 0.355f;
constexpr f32 WEAPON_AT[3] = {0.6724f, -0.3779f, 0.02f};
constexpr f32 WEAPON_SCALE = 0.50705f;
constexpr f32 DEG = 3.14159265f / 180.0f;
constexpr s32 PLAIN = 1;  // CardDispCard's flags for a card drawn as it is
constexpr s32 HAND_NEW_FRAMES = 16, HAND_WAIT_FRAMES = 5;
constexpr s32 POWER_MAX = 99;
constexpr s32 POWER_BONUS_CARD = 15;
constexpr u16 POWER_BONUS_TYPE = 0x08;
// Weapons that leave the battle card's own attack in force; CardPlayCntPower treats a slot holding
// one as if it had no weapon.
constexpr s16 PLAIN_WEAPONS[3] = {44, 47, 53};
constexpr s32 INDICATOR_FRAME_BYTES = 1296;
constexpr s32 INDICATOR_FRAMES = 24;

// Position and scale with the amount added to each per frame. The steps hold no target, so a
// movement ends correctly only if it runs for the number of frames its steps were worked out for.
struct Plate {
  ZglVector pos, scale, pos_step, scale_step;
};

struct BoardState {
  Plate plate;
};
BoardState s;

struct Files {
  bool found;
  ps2addr line2, line4, line, back, back_texture, info0, info1, atype0;
  ps2addr label[2], label_texture, mat_info, mat_hpatk, mat_texture, frame_texture;
  ps2addr frames[5];  // CAMASub's: yellow, green, red, white
};
Files f;

// Looks the shared files up once, like models(), but for those used by several views. The found
// flag is set before the lookups, so an address is never asked for twice.
const Files &files() {
  if (f.found) return f;
  f.found = true;
  f.line2 = card_file("line2.lex");
  f.line4 = card_file("line4.lex");
  f.line = card_file("line.ztx");
  f.back = card_file("deckmake\\zg_ura_up.lex");
  f.back_texture = card_file("deckmake\\zg_ura_up.ztx");
  f.info0 = card_file("CardInfo0.bin");
  f.info1 = card_file("CardInfo1.bin");
  f.atype0 = card_file("Atype_1.lex");
  f.label[0] = card_file("game\\1p.lex");
  f.label[1] = card_file("game\\2p.lex");
  f.label_texture = card_file("game\\1p2p.ztx");
  f.mat_info = card_file("game\\mat_info.lex");
  f.mat_hpatk = card_file("game\\mat_hpatk.lex");
  f.mat_texture = card_file("game\\mat_fg.ztx");
  f.frame_texture = card_file("game\\Cur_Waku.ztx");
  f.frames[0] = card_file("game\\Cur_WakuY.lex");
  f.frames[1] = card_file("game\\Cur_WakuG.lex");
  f.frames[2] = card_file("game\\Cur_WakuR.lex");
  f.frames[3] = card_file("game\\Cur_WakuW.lex");
  return f;
}

void land() { zglSoundEffectNormalID(CARD_SE_LANDING, 0); }

ZglMatrix at(const ZglMatrix &m, const f32 *p, f32 sc = 1.0f) { return card_at(m, p[0], p[1], p[2], sc); }

// Two digits with their origin at `m`.
void digits(const ZglMatrix &m, s32 value, f32 x10, f32 x1, f32 y, f32 z, f32 sc) {
  // Negative values are shown as 0. There is no upper limit here, so a caller whose value can pass
  // two digits has to cap it first, as the battle view does with power.
  card_two_digits(value < 0 ? 0 : value, card_at(m, x10, y, z, sc), card_at(m, x1, y, z, sc), nullptr);
}

void with_edge(const ZglMatrix &m, s32 card, ps2addr edge) {
  CardDispCard(&m, card, PLAIN);
  card_plate(edge, files().line, m, nullptr);
}

void back_up(const ZglMatrix &m) { card_plate(files().back, files().back_texture, m, nullptr); }

// The shown HP of a slot's battle card: read signed, a negative one is
// stored back as 0.
s32 shown_hp(CardStackEntry &e) {
  if ((s8)e.shownHp < 0) e.shownHp = 0;
  return e.shownHp;
}

// A slot's empty or flight handling; true while it flies (nothing more of
// it is drawn then).
bool slot_flight(CardSlot &slot, const f32 *home, bool *empty) {
  *empty = slot.entry[0].card < 0;
  // An empty slot is put back to rest on every frame, state and flight included, so nothing of a
  // removed card carries over to the next card placed there.
  if (*empty) {
    slot.state = 0;
    slot.anim = 0;
    memcpy(slot.pos, home, sizeof slot.pos);
    memset(slot.vel, 0, sizeof slot.vel);
    return false;
  }
  if (slot.anim > 0) {
    // The sound plays on the frame the count reaches 0, but that frame still reports a flight. The
    // panel and marks therefore appear one frame later, when the card is set exactly on its place.
    if (--slot.anim == 0) land();
    for (s32 k = 0; k < 3; ++k) slot.pos[k] += slot.vel[k];
    return true;
  }
  // Copying the place instead of trusting the summed steps removes any rounding drift left by the
  // flight.
  memcpy(slot.pos, home, sizeof slot.pos);
  return false;
}

void slot_cards(const ZglMatrix &t, const CardSlot &slot, f32 sc, ps2addr edge) {
  const ZglMatrix m = at(t, slot.pos, sc);
  with_edge(m, slot.entry[0].card, edge);
  // The weapon is placed relative to the battle card's matrix, so it follows the card through a
  // flight without a position of its own.
  if (slot.entry[1].card >= 0) with_edge(card_at(m, WEAPON_AT[0], WEAPON_AT[1], WEAPON_AT[2], WEAPON_SCALE),
                                         slot.entry[1].card, files().line4);
}

// A pile record's flight of one frame: a waiting record (style set) counts
// its wait out and then flies 10 frames. True while it flies.
bool pile_flight(CardFlight &r, bool land_after_wait) {
  // With a wait of 3, three calls count it down, the fourth arms the flight and the fifth makes
  // the first step. CARD_STYLE_SETTLED has to be zero, or the record would be taken as waiting
  // again and never leave.
  if (r.style) {
    if (r.frames) {
      if (--r.frames == 0 && land_after_wait) land();
    } else {
      r.style = CARD_STYLE_SETTLED;
      r.frames = CARD_FLIGHT_FRAMES;
    }
    return false;
  }
  if (!r.frames) return false;
  if (--r.frames == 0) land();
  for (s32 k = 0; k < 3; ++k) r.pos[k] += r.step[k];
  return true;
}

// Moves the plate one frame along its steps.
void plate_step(Plate &p) {
  p.scale.x += p.scale_step.x;
  p.scale.y += p.scale_step.y;
  p.pos.x += p.pos_step.x;
  p.pos.y += p.pos_step.y;
  p.pos.z += p.pos_step.z;
}

// Runs the plate through states 1 to 4: shrinking in, holding, moving aside, resting. Any other
// state value starts it over, so a new announcement needs only plateState set to such a value.
void plate_machine(CardGameState *st) {
  Plate &p = s.plate;
  switch (st->plateState) {
    case 1:
      plate_step(p);
      if (--st->plateFrames == 0) {
        st->plateFrames = 15;
        st->plateState = 2;
      }
      break;
    case 2:
      if (--st->plateFrames == 0) {
        const bool first = st->phase <= 6;
        // Six of these steps take the plate from the centre to (-1.55, 1.63) on player 1's turn or
        // (1.55, -1.83) on player 2's, and the scale from 1 to 0.5. Changing the 6 below without
        // the steps would stop it elsewhere.
        p.pos_step = {first ? -0.25833f : 0.25833f, first ? 0.27167f : -0.305f, -0.03333f, 0};
        p.scale_step = {-0.083333f, -0.083333f, 0, 0};
        st->plateFrames = 6;
        st->plateState = 3;
      }
      break;
    case 3:
      plate_step(p);
      if (--st->plateFrames == 0) st->plateState = 4;
      break;
    case 4: break;
    default:
      p.pos = {0, 0, 0.5f, 1};
      // Ten steps of -1.9 bring the scale from 20 down to exactly 1, which is why plateFrames
      // starts at 10.
      p.scale = {20, 20, 1, 1};
      p.scale_step = {-1.9f, -1.9f, 0, 0};
      p.pos_step = {0, 0, 0, 0};
      st->plateFrames = 10;
      st->plateState = 1;
      break;
  }
}

// Whether the phase list starts in the lower half.
bool list_low(const CardGameState *st) {
  // The list changes halves with the area under the cursor. Unturned on player 1's turn it starts
  // high and drops only for player 2's situation cards or junk; with the view turned it starts low
  // and rises only for player 2's standby cards. Player 2's turn mirrors both cases.
  const s32 area = CGPCursor2Area(st, nullptr);
  const bool turned = st->view.viewSide != 0;
  if (st->phase <= 6) {
    if (turned) return area != CARD_AREA_STANDBY_2P;
    return area == CARD_AREA_SITUATION_2P || area == CARD_AREA_JUNK_2P || st->cursor.junkBrowse[1];
  }
  if (turned) return area == CARD_AREA_STANDBY_1P;
  return area != CARD_AREA_SITUATION_1P && area != CARD_AREA_JUNK_1P && !st->cursor.junkBrowse[0];
}

void message_line(const CardGameState *st) {
  // The first text present wins: a permanent message hides a title, and a title hides an operation
  // hint.
  const char *text = st->permMess ? st->permMess : st->titleMess ? st->titleMess : st->operationMess;
  if (!text) return;
  // Holds the text back while the plate is still large. This runs before plate_machine, so it sees
  // the count left by the previous frame.
  if (st->plateState == 1 && st->plateFrames >= 4) return;
  const u16 ph = st->phase;
  // These are the event and block phases of both players, 9 and 11 being 2 and 4 plus 7. Their
  // steps 20 to 29 show no message line.
  if ((ph == 2 || ph == 4 || ph == 9 || ph == 11) && st->step >= 20 && st->step <= 29) return;
  CardLine line;
  line.code("\x0B\x0D\x01\x19\x03").text(text);
  card_print(2, 2, CARD_FONT_DEPTH, line.b);
}

}  // namespace

// Half a turn about Z maps player 1's positions onto the opposite side of the table, which lets
// every view work from the 1P tables alone.
ZglMatrix card_board_turned(const ZglMatrix &transform) {
  ZglMatrix m;
  zglMatrixRotZ(&m, &transform, 180.0f * DEG);
  return m;
}

// ---- The views ----

extern "C" void CardPlayDispHand(s32 player, s32 hidden, PlayerBoard *board, const ZglMatrix *transform) {
  // A drawn card passes through NEW, TURNING, WAITING and LANDING before it settles: it grows as
  // it flies in, turns over, pauses, then flies to its place. Each style arms the next one's frame
  // count on the call that finds its own at 0.
  const ZglMatrix &t = *transform;
  const s32 n = CardPlayHandCnt(board);
  digits(t, n, -0.964f, -0.85f, -1.876f, 0.01f, 1.4f);
  const f32 *first = HandPos1P[0], *last = HandPos1P[1];
  // A single card has no gap, and the test also avoids dividing by zero. With 5 cards the spacing
  // is -0.314, so place 4 lies at -1.26, the last position.
  const f32 spacing = n > 1 ? (first[0] - last[0]) / (f32)(n - 1) : 0.0f;
  for (s32 e = 0; e < CARD_PILE; ++e) {
    const s16 card = board->hand[e];
    if (card < 0) continue;
    // Places come from the entry index, not from a running count, so the cards are expected to be
    // packed from entry 0. Player 2's order is reversed, and a higher place lies slightly nearer
    // so that overlapping cards stack cleanly.
    const s32 place = player == 1 ? n - 1 - e : e;
    const f32 home[3] = {first[0] - spacing * (f32)place, first[1], 0.002f + 0.005f * (f32)place};
    CardFlight &r = board->display[CARD_ROW_HAND][e];
    f32 size = 1.0f, turn = hidden ? 180.0f : 0.0f;
    switch (r.style) {
      case CARD_STYLE_NEW:
        if (r.frames == 0) {
          r.style = CARD_STYLE_TURNING;
          r.frames = HAND_NEW_FRAMES;
          size = 2.0f;
        } else {
          --r.frames;
          for (s32 k = 0; k < 3; ++k) r.pos[k] += r.step[k];
          // The size rises by 0.2 a frame and reaches 2.0 when the count hits 0, matching the
          // double size kept by the next two styles.
          size = (f32)(CARD_FLIGHT_FRAMES - r.frames) * 0.2f;
        }
        turn = 180.0f;
        break;
      case CARD_STYLE_TURNING:
        if (r.frames == 0) {
          r.style = CARD_STYLE_WAITING;
          r.frames = HAND_WAIT_FRAMES;
        } else {
          --r.frames;
          // 16 frames of 11.25 degrees make the half turn from back to face. A hidden hand keeps
          // its 180 degrees here and in the other styles, so its faces are never drawn.
          if (!hidden) turn = (f32)r.frames * 11.25f;
        }
        size = 2.0f;
        break;
      case CARD_STYLE_WAITING:
        if (r.frames == 0) {
          r.style = CARD_STYLE_LANDING;
          r.frames = CARD_FLIGHT_FRAMES;
          // The step is measured from wherever the card hovers to its place at this moment. If the
          // hand changes during the flight the place moves too, and the copy on landing puts the
          // card right.
          for (s32 k = 0; k < 3; ++k) r.step[k] = (home[k] - r.pos[k]) / CARD_FLIGHT_FRAMES;
        } else {
          --r.frames;
        }
        size = 2.0f;
        break;
      case CARD_STYLE_LANDING:
        if (r.frames == 0) {
          r.style = CARD_STYLE_SETTLED;
          land();
          memcpy(r.pos, home, sizeof r.pos);
        } else {
          --r.frames;
          for (s32 k = 0; k < 3; ++k) r.pos[k] += r.step[k];
          // It shrinks from double size back to its own, not below.
          size = (f32)r.frames * 0.2f;
          if (size < 1.0f) size = 1.0f;
        }
        break;
      default: memcpy(r.pos, home, sizeof r.pos); break;
    }
    ZglMatrix m = at(t, r.pos, SMALL * size);
    // Past the quarter turn the back model is drawn instead of the face. Its angle is reduced by
    // 180 degrees because it already faces the viewer unrotated, so a full 180 becomes 0 and both
    // models meet edge-on at 90.
    if (turn >= 90.0f) {
      zglMatrixRotY(&m, &m, (turn - 180.0f) * DEG);
      back_up(m);
      card_plate(files().line4, files().line, m, nullptr);
    } else {
      zglMatrixRotY(&m, &m, turn * DEG);
      with_edge(m, card, files().line4);
    }
  }
}

// Gives the attack shown on the panel: the weapon's atk if it counts, otherwise the battle card's,
// with the bonuses of CGPCalcPowerPlus. A slot barred from attacking, or an id without a record,
// gives 0.
extern "C" s32 CardPlayCntPower(CardGameState *state, const CardSlot *slot) {
  if (slot->state & CARD_SLOT_NO_ATTACK) return 0;
  s16 id = slot->entry[1].card;
  for (s16 w : PLAIN_WEAPONS)
    if (id == w) id = CARD_NONE;
  if (id < 0) id = slot->entry[0].card;
  const CardRecord *c = card_record(state, id);
  // CGPCalcPowerPlus takes a writable slot, so the const of the parameter is not a promise that
  // the slot stays unchanged, and the slot passed in must not be a truly constant object.
  return c ? CGPCalcPowerPlus(state, const_cast<CardSlot *>(slot), c->atk) : 0;
}

extern "C" void CardPlayDispBattle(s32 player, CardGameState *state, PlayerBoard *board, const ZglMatrix *transform) {
  const MatchModels &mm = models();
  const ZglMatrix &t = *transform;
  const Files &fl = files();
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &slot = board->battle[i];
    bool empty;
    const bool flying = slot_flight(slot, BattlePos1P[i], &empty);
    if (empty) continue;
    // The cards are drawn in flight as well; the panel, numbers and marks wait until the slot is
    // at rest.
    slot_cards(t, slot, LARGE, fl.line2);
    if (flying) continue;
    const ZglMatrix plate = at(t, CPSInfoPos[i]);
    card_plate(fl.mat_info, fl.mat_texture, plate, player == 0 ? &Player1Color : &Player2Color);
    card_plate(fl.mat_hpatk, fl.mat_texture, card_at(plate, -0.345f, 0.192f, 0.05f), nullptr);
    const ZglMatrix base = card_at(t, CPSInfoPos[i][0], CPSInfoPos[i][1], 0.01f);
    const s32 attack = CardChkAttackType(state->cards, &slot);
    // The four attack type models lie 1024 bytes apart, so type 3 is found at atype0 + 2048. Other
    // values show no icon.
    if (attack >= 1 && attack <= 4)
      card_plate(fl.atype0 + (u32)(attack - 1) * 1024, fl.info1, card_at(base, 0.131f, -0.0981f, 0.05f, 1.5f), nullptr);
    s32 power = CardPlayCntPower(state, &slot);
    // This card gains 1 for each card on its own battlefield whose type word has the bonus bit,
    // itself included if it has it. The sum is capped only when drawn, so 97 with 3 such cards is
    // shown as 99.
    if (slot.entry[0].card == POWER_BONUS_CARD)
      for (const CardSlot &other : board->battle) {
        const CardRecord *c = other.entry[0].card >= 0 ? card_record(state, other.entry[0].card) : nullptr;
        if (c && card_type_word(c) & POWER_BONUS_TYPE) ++power;
      }
    digits(base, power > POWER_MAX ? POWER_MAX : power, 0.371f, 0.455f, 0.1079f, 0.05f, 1.2f);
    // One marker per turn of reload, lit from the left. With waitReload 3 and wait 2, markers 0
    // and 1 are lit and marker 2 is not; with wait 0 all three are lit.
    for (s32 k = 0; k < slot.waitReload; ++k)
      card_plate(k <= slot.waitReload - slot.wait ? mm.ready : mm.waiting, mm.plates_texture,
                 card_at(base, -0.15f + 0.14f * (f32)k, -0.2621f, 0.05f), nullptr);
    const CardRecord *c = card_record(state, slot.entry[0].card);
    card_plate(card_type_icon(c ? card_type_word(c) : 0), fl.info0, card_at(base, -0.3589f, -0.1832f, 0.05f, 1.4f),
               nullptr);
    const s32 hp = shown_hp(slot.entry[0]);
    digits(base, hp, 0.371f, 0.455f, 0.277f, 0.05f, 1.4f);
    ZglMatrix bar = card_at(base, -0.297f, 0.274f, -0.01f);
    // The bar has its own length at 10 HP: 5 HP halves it, and more than 10 stretches it further.
    const ZglVector stretch = {(f32)hp / 10.0f, 1, 1, 1};
    zglMatrixScale(&bar, &bar, &stretch);
    card_plate(mm.hp_bar, mm.hp_bar_texture, bar, nullptr);
    const ZglMatrix point = at(t, BattlePos1P[i]);
    // The marks follow prevState, the copy kept by the HP check, while the standby view reads
    // state directly. A change made to state shows here only once that copy has been brought up to
    // date.
    if (slot.prevState & CARD_SLOT_E_MARK) card_plate(mm.e_large, mm.plates_texture, point, nullptr);
    if (slot.prevState & CARD_SLOT_DOWN) card_plate(mm.down_large, mm.plates_texture, point, nullptr);
  }
}

// The standby version of the battle view: the same flight handling and stored HP, but small cards
// and no panel, power or reload markers.
extern "C" void CardPlayDispDispose(PlayerBoard *board, const ZglMatrix *transform) {
  const MatchModels &mm = models();
  const ZglMatrix &t = *transform;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    CardSlot &slot = board->standby[i];
    bool empty;
    const bool flying = slot_flight(slot, DisposePos1P[i], &empty);
    if (empty) continue;
    slot_cards(t, slot, SMALL, files().line4);
    if (flying) continue;
    const ZglMatrix point = card_at(t, DisposePos1P[i][0], DisposePos1P[i][1], 0.01f);
    if (slot.state & CARD_SLOT_E_MARK) card_plate(mm.e_small, mm.plates_texture, point, nullptr);
    if (slot.state & CARD_SLOT_DOWN) card_plate(mm.down_small, mm.plates_texture, point, nullptr);
    const s32 hp = shown_hp(slot.entry[0]);
    card_two_digits(hp, at(t, DisposeHP10pos[i]), at(t, DisposeHP01pos[i]), nullptr);
  }
}

extern "C" void CardPlayDispOperation(PlayerBoard *board, const ZglMatrix *transform) {
  const MatchModels &mm = models();
  if (CardPlayOperationCnt(board) <= 0) return;
  const ZglMatrix &t = *transform;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (board->situation[i] < 0) continue;
    CardFlight &r = board->display[CARD_ROW_SITUATION][i];
    bool flying = false;
    // Situation cards have no CardSlot, so their flight lives in the display row. The frame that
    // ends it still counts as flying, which delays the E mark until the card lies on its place.
    if (r.frames) {
      if (--r.frames == 0) land();
      for (s32 k = 0; k < 3; ++k) r.pos[k] += r.step[k];
      flying = true;
    } else {
      memcpy(r.pos, OperationPos1P[i], sizeof r.pos);
    }
    with_edge(at(t, r.pos, SMALL), board->situation[i], files().line4);
    if (!flying && board->situationFlags[i] & 1)
      card_plate(mm.e_small, mm.plates_texture, card_at(t, OperationPos1P[i][0], OperationPos1P[i][1], 0.01f),
                 nullptr);
  }
}

extern "C" void CardPlayDispYama(s32 player, PlayerBoard *board, const ZglMatrix *transform) {
  const MatchModels &mm = models();
  const ZglMatrix &t = *transform;
  // deckCount is limited to the number of display records, since the loops below index them by it.
  const s32 count = board->deckCount < CARD_PILE ? board->deckCount : CARD_PILE;
  s32 shown = count;
  // A card on its way is taken off the number. Records advance only after this count, so a card
  // landing in this frame is added in the next one.
  for (s32 r = 0; r < count; ++r) shown -= board->display[CARD_ROW_DECK][r].frames != 0;
  digits(t, shown, 0.401f, 0.547f, -1.855f, 0.01f, 1.7f);
  const s32 side = player == 1 ? 1 : 0;
  if (shown > 0) {
    card_plate(mm.deck_top[side], mm.deck_texture, card_at(t, 0.0f, -1.81f, 0.002f), &CMColor);
    card_plate(files().label[side], files().label_texture, card_at(t, -0.484f, -1.851f, 0.01f), nullptr);
  }
  for (s32 r = 0; r < count; ++r) {
    CardFlight &rec = board->display[CARD_ROW_DECK][r];
    if (pile_flight(rec, false)) back_up(at(t, rec.pos, SMALL));
  }
}

extern "C" void CardPlayDispSute(PlayerBoard *board, const ZglMatrix *transform) {
  const MatchModels &mm = models();
  const ZglMatrix &t = *transform;
  const s32 count = board->lostCount < CARD_PILE ? board->lostCount : CARD_PILE;
  s32 shown = count;
  for (s32 r = 0; r < count; ++r) {
    const CardFlight &rec = board->display[CARD_ROW_LOST][r];
    // The style is tested as well because a record between its wait and its flight has a frame
    // count of 0 and would otherwise be counted as already in the pile for that frame.
    shown -= rec.frames != 0 || rec.style != 0;
  }
  digits(t, shown, 0.889f, 1.0f, -1.876f, 0.01f, 1.4f);
  const CardFlight &first = board->display[CARD_ROW_LOST][0];
  if (shown > 0 && !(shown == 1 && first.style && first.frames))
    card_plate(mm.lost_pile, mm.deck_texture, card_at(t, 1.265f, -1.81f, 0.002f), nullptr);
  for (s32 r = 0; r < count; ++r) {
    CardFlight &rec = board->display[CARD_ROW_LOST][r];
    // Unlike the deck, a lost card also plays the landing sound when its wait runs out, before the
    // flight that ends with the same sound.
    if (pile_flight(rec, true)) back_up(at(t, rec.pos, SMALL));
  }
}

extern "C" void CardPlayDispJunk(PlayerBoard *board, const ZglMatrix *transform) {
  const ZglMatrix &t = *transform;
  digits(t, CardPlayJunkCnt(board), 1.919f, 2.033f, -1.876f, 0.01f, 1.4f);
  const s32 last = card_pile_top(board->junk);
  // An empty pile still gets its number, drawn above, but has no top card to look up.
  if (last < 0) return;
  // The card under the last one, while that one is on its way.
  for (s32 e = last - 1; e >= 0; --e)
    if (board->junk[e] >= 0 && !board->display[CARD_ROW_JUNK][e].frames) {
      // Only the nearest resting card is needed, as it hides those beneath. It lies 0.02 lower so
      // that the top card covers it.
      const ZglMatrix m = card_at(t, JunkPos1P[0], JunkPos1P[1], JunkPos1P[2] - 0.02f, SMALL);
      CardDispCard(&m, board->junk[e], PLAIN);
      break;
    }
  for (s32 e = 0; e <= last; ++e) {
    CardFlight &rec = board->display[CARD_ROW_JUNK][e];
    if (board->junk[e] < 0 || !rec.frames) continue;
    if (--rec.frames == 0) land();
    for (s32 k = 0; k < 3; ++k) rec.pos[k] += rec.step[k];
    const ZglMatrix m = at(t, rec.pos, SMALL);
    CardDispCard(&m, board->junk[e], PLAIN);
  }
  // Handled after the loop, so a top card whose flight has just ended is set on the pile in the
  // same frame and no gap appears.
  CardFlight &top = board->display[CARD_ROW_JUNK][last];
  if (!top.frames) {
    memcpy(top.pos, JunkPos1P, sizeof top.pos);
    const ZglMatrix m = at(t, top.pos, SMALL);
    CardDispCard(&m, board->junk[last], PLAIN);
  }
}

// Marks 2, 3 and 4 choose the green, red and white frames and any other value the yellow one. The
// pointer only carries a ps2addr, which the cursor view casts back before drawing.
extern "C" LexModel *CAMASub(s32 mark) {
  const Files &fl = files();
  const ps2addr a = mark == 2 ? fl.frames[1] : mark == 3 ? fl.frames[2] : mark == 4 ? fl.frames[3] : fl.frames[0];
  return (LexModel *)(uintptr_t)a;
}

extern "C" void CardPlayDispCursor(s32 displayOnly, CardGameState *state, const ZglMatrix *transform) {
  CardCursor &c = state->cursor;
  if (!displayOnly) {
    // The counters wrap at 32 and 64 because 32 steps of 11.25 degrees and 64 of 5.625 each make a
    // full circle, so the pulse repeats without a jump. With displayOnly set they stand still and
    // the same picture can be drawn again.
    c.pulse[0] = (u8)((c.pulse[0] + 1) % 32);
    c.pulse[1] = (u8)((c.pulse[1] + 1) % 64);
  }
  const f32 sa = zglSin((f32)c.pulse[0] * 11.25f * DEG), sb = zglSin((f32)c.pulse[1] * 5.625f * DEG);
  for (s32 k = 0; k < 3; ++k) {
    CLColor.m[3][k] = 1.0f + 0.5f * sa;
    CMColor.m[3][k] = 1.0f + 0.25f * sb;
  }
  CLP1Color.m[3][0] = CLP1Color.m[3][1] = 0.735f + 0.235f * sa;
  CLP1Color.m[3][2] = 1.75f + 0.25f * sa;
  CLP2Color.m[3][0] = 1.75f + 0.25f * sa;
  CLP2Color.m[3][1] = CLP2Color.m[3][2] = 0.685f + 0.285f * sa;

  const ZglMatrix &t = *transform;
  const Files &fl = files();
  // Both players' indicator sheets and their texture, resource 3, must be present even though only
  // one sheet is used in a frame.
  if (c.cursorActive && c.resources[0] && c.resources[1] && c.resources[3]) {
    // A negative owner means none was set, and the indicator then belongs to whoever acts in this
    // phase.
    const s32 owner = c.cursorOwner >= 0 ? (c.cursorOwner ? 1 : 0) : card_acting_player(state->phase);
    if (!displayOnly) c.indicatorFrame = (u16)((c.indicatorFrame + 1) % INDICATOR_FRAMES);
    const ps2addr sheet = (ps2addr)(uintptr_t)c.resources[owner];
    ZglMatrix m = at(t, c.position, 1.15f);
    // Takes the view's turn and tilt back out, so the indicator keeps facing the viewer when the
    // table is rotated.
    zglMatrixRotZ(&m, &m, -state->view.turnAngle);
    zglMatrixRotX(&m, &m, -state->view.tiltAngle);
    // 24 counts show six models for 4 frames each. Count 13 gives model 3, at 3888 bytes into the
    // sheet.
    card_plate(sheet + (u32)(c.indicatorFrame % INDICATOR_FRAMES / 4) * INDICATOR_FRAME_BYTES,
               (ps2addr)(uintptr_t)c.resources[3], m, nullptr);
    card_plate(fl.label[owner], fl.label_texture, card_at(m, 0.275f, 0.4f, 0.0f), nullptr);
  }
  // Mark cells: six areas of four, player 1's first.
  struct Area {
    const f32 (*points)[3];
    f32 scale;
  };
  const Area areas[3] = {{DisposePos1P, SMALL}, {BattlePos1P, LARGE}, {OperationPos1P, SMALL}};
  const ZglMatrix turned = card_board_turned(t);
  for (s32 a = 0; a < 6; ++a)
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      // Cells run area by area, standby, battle and situation for player 1, then the same for
      // player 2. Cell 18 is area 4, place 2: player 2's third battle slot, drawn with the turned
      // matrix. A 0 means no mark.
      const u8 mark = c.marks[a * CARD_SLOTS + i];
      if (!mark) continue;
      const Area &area = areas[a % 3];
      const f32 *p = area.points[i];
      card_plate((ps2addr)(uintptr_t)CAMASub(mark), fl.frame_texture,
                 card_at(a < 3 ? t : turned, p[0], p[1], p[2] + 0.015f, area.scale), &CLColor);
    }
}

extern "C" void CardPlayDispInfo(CardGameState *st) {
  const MatchModels &mm = models();
  if (st->infoMode) {
    // A CPU player is passed on as -1 in place of its number; bit 2 of infoMode selects the call
    // that also takes a card.
    const bool cpu = st->infoPlayer == 0 ? st->flags & CARD_FLAG_1P_CPU : st->flags & CARD_FLAG_2P_CPU;
    const s32 player = cpu ? -1 : st->infoPlayer;
    if (st->infoMode & 2)
      CGPDispErrorMessPlus(player, st->infoNo, st->infoCard);
    else
      CGPDispErrorMess(player, st->infoNo);
  }
  message_line(st);
  plate_machine(st);
  const u16 ph = st->phase;
  // The plate has already been stepped at this point, so these returns hide the plate, turn panel
  // and list without halting the animation.
  if (st->plateState == 4 && (ph == 5 || ph == 12) && st->step >= 10) return;
  if (st->gameState >= 3 && st->gameState <= 5) return;
  // Keeps the phase within CPISMdlLst, which is indexed by it below.
  if (ph >= CARD_PHASES) return;

  const Plate &p = s.plate;
  const bool first = ph <= 6;
  const ZglMatrix blue = card_light(0.5f, 0.5f, 1.0f), red = card_light(1.0f, 0.4f, 0.4f);
  if (st->plateState == 1) {
    nmlModelSetToumei(1);
    // The value rises from 0.7 at 10 frames left to 0.97 at 1, so the plate changes gradually
    // while it shrinks. The mode is switched off again after the plate so that later models are
    // not drawn with it.
    nmlModelSetTransparency(1.0f - (f32)st->plateFrames * 0.3f / 10.0f);
  }
  ZglMatrix plate = card_screen_at(p.pos.x, p.pos.y, p.pos.z);
  const ZglVector k = {p.scale.x, p.scale.y, p.scale.z, 1};
  zglMatrixScale(&plate, &plate, &k);
  card_plate(CPISMdlLst[ph], mm.plates_texture, plate, &asColor);
  card_plate(mm.plate_backing, mm.plates_texture, card_at(plate, 0, 0, -0.01f), first ? &blue : &red);
  if (st->plateState == 1) nmlModelSetToumei(0);

  const ZglMatrix warm = card_light(1.0f, 0.9f, 0.4f);
  const ZglMatrix panel = card_screen_at(0.0f, 1.72f, 0.0f);
  card_plate(mm.turn_panel, mm.plates_texture, panel, &warm);
  card_plate(mm.turn_label, mm.plates_texture, card_at(panel, 0.0f, -0.02f, 0.05f), nullptr);
  digits(panel, st->turn + 1, 0.213f, 0.311f, -0.003f, 0.05f, 1.0f);

  // The list can be turned off in the save data; without a save area it is shown.
  if (st->saveArea && st->saveArea->cardFlags & CARD_FLAG_INDICATOR_OFF) return;
  const f32 x = first ? -2.3f : 2.3f, y0 = list_low(st) ? -0.31f : 1.53f;
  const s32 current = ph % 7;
  for (s32 i = 0; i < 7; ++i) {
    // In Block the other player acts: its entry takes the other's colours.
    const bool blue_side = (i == 4) != first;
    const ZglMatrix *tint = i == current ? (blue_side ? &CLP1Color : &CLP2Color) : (blue_side ? &blue : &red);
    const ZglMatrix name = card_screen_at(x, y0 - 0.23f * (f32)i, 0.0f, 0.5f);
    card_plate(mm.list_backing[i], mm.plates_texture, card_at(name, 0, 0, -0.01f), tint);
    card_plate(CPIPhaseMdlLst[i], mm.plates_texture, name, &asColor);
  }
}

// Draws one frame and moves every animation on by one, so calling it twice in a frame doubles
// their speed. Bit p of hidden keeps player p's hand face down. The cursor comes after both
// boards, and before the info view, which uses the lights it has just updated.
void card_board_draw(CardGameState *state, const ZglMatrix *transform, s32 hidden) {
  const ZglMatrix turned = card_board_turned(*transform);
  for (s32 p = 0; p < 2; ++p) {
    PlayerBoard *b = &state->board[p];
    const ZglMatrix *t = p == 0 ? transform : &turned;
    CardPlayDispHand(p, hidden >> p & 1, b, t);
    CardPlayDispBattle(p, state, b, t);
    CardPlayDispDispose(b, t);
    CardPlayDispOperation(b, t);
    CardPlayDispYama(p, b, t);
    CardPlayDispSute(b, t);
    CardPlayDispJunk(b, t);
    CardDispEffect(p, state, t);
  }
  CardPlayDispCursor(0, state, transform);
  CardPlayDispInfo(state);
}

// ---- List windows ----

namespace {

constexpr s32 ROWS_APART = 25, DECK_ROWS_APART = 24;

// A row's style before its text: none while the window's cursor is off.
const char *row_style(const CardList *w, s32 row) {
  // An inactive cursor gives every row an empty style, so none stands out.
  if (w->cursor & CARD_LIST_INACTIVE) return "";
  return w->cursor == row ? "\x0C\x80\x80\x80" : "\x0B\x0D\x01";
}

// Shared by the deck and string lists. Rows start at text 0 whatever the window's top, and a null
// text leaves its row blank while the rows after it keep their places.
void text_rows(CardList *w, const char *const *texts, s32 count, s32 apart) {
  card_print_code(w->x, w->y, "\x19\x03\x0D\x01", 4);
  for (s32 i = 0; i < w->rows && i < count; ++i) {
    if (!texts[i]) continue;
    CardLine line;
    const char *style = row_style(w, i);
    line.code(style, (u32)strlen(style)).code("\x19\x03").text(texts[i], w->width);
    card_print(w->x, w->y + apart * i, CARD_FONT_DEPTH, line.b);
  }
  card_print_code(w->x, w->y, "\x0B\x19\x00", 3);
}

}  // namespace

extern "C" void CardListDisp(CardList *w, CardGameState *state) {
  card_print_code(w->x, w->y, "\x19\x00\x0D\x01", 4);
  for (s32 i = 0; i < w->rows; ++i) {
    const s32 e = w->top + i;
    // A short list ends the window early; the last test also keeps the index inside entries if
    // length is larger than the array.
    if (e < 0 || e >= w->length || e >= CARD_LIST_ENTRIES) break;
    const s16 c = w->entries[e].card;
    const CardRecord *rec = c >= 0 ? card_record(state, c) : nullptr;
    if (!rec) continue;
    // A card not owned shows a row of marks, whole, in place of its name.
    const s16 owned = state->owned[c];
    const bool known = owned > 0;
    const char *name = known ? card_text(rec->listName) : "\xA1\xA9\xA1\xA9\xA1\xA9\xA1\xA9\xA1\xA9";
    // The count is held between 0 and 9 to fit a single digit: 12 copies show as 9.
    card_list_row(w->x, w->y + ROWS_APART * i, w->width,
                  {row_style(w, i), name, !known, (w->showCounts & 1) != 0, w->cursor == i,
                   owned > 9 ? 9 : owned < 0 ? 0 : owned});
  }
  card_print_code(w->x, w->y, "\x0B\x19\x00", 3);
}

extern "C" void CardDeckListDisp(CardList *w) {
  char names[CARD_DECK_NAMES][17];
  const char *texts[CARD_DECK_NAMES];
  for (s32 i = 0; i < CARD_DECK_NAMES; ++i) {
    // The extra 17th byte ends a name that fills all 16, as text_rows expects terminated strings.
    memcpy(names[i], DeckListStr[i], 16);
    names[i][16] = 0;
    texts[i] = names[i];
  }
  text_rows(w, texts, CARD_DECK_NAMES, DECK_ROWS_APART);
}

extern "C" void CardStrListDisp(CardList *w, const char *const *texts, s32 cursor) {
  // text_rows takes the marked row from the window, so the caller's cursor is put there for the
  // drawing and the window's own restored afterwards. It is narrowed to s8, so the given row has
  // to fit that range.
  const s8 kept = w->cursor;
  w->cursor = (s8)cursor;
  text_rows(w, texts, w->length, ROWS_APART);
  w->cursor = kept;
}
