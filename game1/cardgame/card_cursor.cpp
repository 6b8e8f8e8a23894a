/*
 * Moves the one cursor shared by both players over ten columns: 0 is player 2's hand, 1 to 8 are
 * board columns looked up in CursorTbl, and 9 is player 1's hand. CGPCursorMove2 runs a frame: it
 * applies the pad, brings column and line back into range, sets the screen point and draws the
 * card detail while triangle is held. A selected JUNK pile takes over that frame until it is left.
 * CGPSetCursor sends the cursor to an area and CGPCursor2Pos tells what lies under it. The
 * remaining functions keep the slot marks and answer questions about playing cards.
 */
#include "game1/cardgame/card_cursor.h"

#include <cstring>
#include <initializer_list>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_select_view.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/program.h"

// clang-format off
const CursorCell CursorTbl[8][CARD_CURSOR_LINES] = {
    {{CARD_AREA_SITUATION_2P, 3, OperationPos2P[3]}, {CARD_AREA_BATTLE_2P, 3, BattlePos2P[3]},
     {CARD_AREA_BATTLE_2P, 2, BattlePos2P[2]},       {CARD_AREA_STANDBY_2P, 3, DisposePos2P[3]}},  // 1
    {{CARD_AREA_SITUATION_2P, 2, OperationPos2P[2]}, {CARD_AREA_BATTLE_2P, 3, BattlePos2P[3]},
     {CARD_AREA_BATTLE_2P, 2, BattlePos2P[2]},       {CARD_AREA_STANDBY_2P, 2, DisposePos2P[2]}},  // 2
    {{CARD_AREA_SITUATION_2P, 1, OperationPos2P[1]}, {CARD_AREA_BATTLE_2P, 1, BattlePos2P[1]},
     {CARD_AREA_BATTLE_2P, 0, BattlePos2P[0]},       {CARD_AREA_STANDBY_2P, 1, DisposePos2P[1]}},  // 3
    {{CARD_AREA_SITUATION_2P, 0, OperationPos2P[0]}, {CARD_AREA_BATTLE_2P, 1, BattlePos2P[1]},
     {CARD_AREA_BATTLE_2P, 0, BattlePos2P[0]},       {CARD_AREA_STANDBY_2P, 0, DisposePos2P[0]}},  // 4
    {{CARD_AREA_STANDBY_1P, 0, DisposePos1P[0]},     {CARD_AREA_BATTLE_1P, 0, BattlePos1P[0]},
     {CARD_AREA_BATTLE_1P, 1, BattlePos1P[1]},       {CARD_AREA_SITUATION_1P, 0, OperationPos1P[0]}},  // 5
    {{CARD_AREA_STANDBY_1P, 1, DisposePos1P[1]},     {CARD_AREA_BATTLE_1P, 0, BattlePos1P[0]},
     {CARD_AREA_BATTLE_1P, 1, BattlePos1P[1]},       {CARD_AREA_SITUATION_1P, 1, OperationPos1P[1]}},  // 6
    {{CARD_AREA_STANDBY_1P, 2, DisposePos1P[2]},     {CARD_AREA_BATTLE_1P, 2, BattlePos1P[2]},
     {CARD_AREA_BATTLE_1P, 3, BattlePos1P[3]},       {CARD_AREA_SITUATION_1P, 2, OperationPos1P[2]}},  // 7
    {{CARD_AREA_STANDBY_1P, 3, DisposePos1P[3]},     {CARD_AREA_BATTLE_1P, 2, BattlePos1P[2]},
     {CARD_AREA_BATTLE_1P, 3, BattlePos1P[3]},       {CARD_AREA_SITUATION_1P, 3, OperationPos1P[3]}},  // 8
};
// clang-format on

const s16 CGPCPTbl[9] = {63, 64, 65, 131, 133, 139, 141, 142, 143};

namespace {

// The hands lie at both ends of the column range, so moving off one end wraps to the other hand.
constexpr s32 HAND_2P = 0, HAND_1P = 9;
constexpr s32 SE_CONFIRM = 1, SE_CANCEL = 2, SE_CURSOR = 3;
constexpr s32 DETAIL_LARGE_TEXT = 5;  // CardDisp's text mode with the text window
constexpr f32 DETAIL_LARGE = 1.1f, DETAIL_SMALL = 0.55f;
constexpr u16 DIRECTIONS = CARD_PAD_UP | CARD_PAD_DOWN | CARD_PAD_LEFT | CARD_PAD_RIGHT;

struct CursorState {
  CardDetailPlates plates;
};
PC_OVL_BSS(10) CursorState s;

bool on_battlefield(const CardCursor &c) {
  return c.cursorColumn >= 1 && c.cursorColumn <= 8 && (c.cursorLine == 1 || c.cursorLine == 2);
}

// The n-th card of a pile (holes skipped), -1 past its end.
s16 nth_card(const s16 *pile, s32 n) {
  // In a pile of 5, -1, 8, n = 1 gives 8: the hole does not use up a count.
  for (s32 e = 0; e < CARD_PILE; ++e)
    if (pile[e] >= 0 && n-- == 0) return pile[e];
  return CARD_NONE;
}

s16 top_card(const s16 *pile) {
  const s32 top = card_pile_top(pile);
  return top >= 0 ? pile[top] : CARD_NONE;
}

// The cards on a board cell (slot: battle card and weapon).
void cell_cards(CardGameState *st, s32 area, s32 index, s16 *card, s16 *card2) {
  *card = *card2 = CARD_NONE;
  // Both outputs are already CARD_NONE here, so an index out of range reads as an empty cell.
  if (index < 0 || index >= CARD_SLOTS) return;
  PlayerBoard &b1 = st->board[0], &b2 = st->board[1];
  const CardSlot *slot = nullptr;
  switch (area) {
    case CARD_AREA_STANDBY_2P: slot = &b2.standby[index]; break;
    case CARD_AREA_BATTLE_2P: slot = &b2.battle[index]; break;
    case CARD_AREA_BATTLE_1P: slot = &b1.battle[index]; break;
    case CARD_AREA_STANDBY_1P: slot = &b1.standby[index]; break;
    case CARD_AREA_SITUATION_2P: *card = b2.situation[index]; return;
    case CARD_AREA_SITUATION_1P: *card = b1.situation[index]; return;
    default: return;
  }
  *card = slot->entry[0].card;
  // The weapon is read only under a battle card, so an empty slot never shows one.
  if (*card >= 0) *card2 = slot->entry[1].card;
}

const CursorCell &cell_of(const CardCursor &c) { return CursorTbl[c.cursorColumn - 1][c.cursorLine]; }

void set_point(CardCursor &c, const f32 *p) { memcpy(c.position, p, sizeof c.position); }

void set_scale(CardCursor &c, f32 k) {
  c.scale[0] = c.scale[1] = k;
  c.scale[2] = c.scale[3] = 1.0f;
}

// A hand point of a row of n cards: place 0 at the first point, n - 1 at
// the last; one card lies on the first.
void hand_point(CardCursor &c, const f32 (*row)[3], s32 n, s32 place) {
  set_point(c, row[0]);
  // Cards are spread evenly between the row's two end points: with five cards, place 2 lies
  // halfway. The test for more than one card avoids dividing by zero.
  if (n > 1) c.position[0] = row[0][0] - (row[0][0] - row[1][0]) / (f32)(n - 1) * (f32)place;
}

// The board column under the cursor made whole, its point from the grid.
void board_cell(CardGameState *st) {
  // Must come before the table lookup: CGPCMSub wraps the line into 0 to 3, and cell_of has no
  // bounds check. The column must already be 1 to 8.
  CGPCMSub(st);
  set_point(st->cursor, cell_of(st->cursor).point);
}

// The hand column the cursor is on (or was sent to): its point, or the
// move on to column 1 when the player has neither hand nor JUNK cards.
void hand_column(CardGameState *st, bool entered) {
  CardCursor &c = st->cursor;
  const bool near = c.cursorColumn == HAND_1P;
  const PlayerBoard &b = st->board[near ? 0 : 1];
  const s32 n = CardPlayHandCnt(&b);
  // The move goes to column 1 from either hand. With JUNK cards but no hand, the cursor stays and
  // rests on the pile's point instead.
  if (n == 0 && CardPlayJunkCnt(&b) == 0) {
    c.cursorColumn = 1;
    board_cell(st);
    return;
  }
  // Player 1's hand is entered at its first card; player 2's keeps the line the cursor came with,
  // if it is in range.
  if (near && entered) c.cursorLine = 0;
  if (c.cursorLine < 0) c.cursorLine = (s16)(n > 0 ? n - 1 : 0);
  if (c.cursorLine >= n) c.cursorLine = 0;
  set_scale(c, CARD_CURSOR_SMALL);
  if (n == 0)
    set_point(c, near ? JunkPos1P : JunkPos2P[0]);
  else if (near)
    hand_point(c, HandPos1P, n, c.cursorLine);
  else
    hand_point(c, HandPos2P, n, n - 1 - c.cursorLine);
}

// With viewSide set, left and right swap in a hand during the phases listed for it, and nowhere
// else.
bool reversed_in_hand(const CardGameState *st) {
  if (!st->view.viewSide) return false;
  const u16 ph = st->phase;
  const s16 col = st->cursor.cursorColumn;
  if (col == HAND_1P) return ph == 1 || ph == 2 || ph == 3 || ph == 11;
  if (col == HAND_2P) return ph == 4 || ph == 8 || ph == 9 || ph == 10;
  return false;
}

// One frame of a selected or browsed JUNK pile of `side` (0 player 1's);
// the card it shows.
s16 junk_frame(CardGameState *st, s32 side, const u16 *pad) {
  CardCursor &c = st->cursor;
  PlayerBoard &b = st->board[side];
  const u16 pressed = pad[CARD_PAD_PRESSED], repeat = pad[CARD_PAD_REPEAT];
  set_point(c, side == 0 ? JunkPos1P : JunkPos2P[0]);
  // A pile has two stages: selected shows its top card and can be left, browsing steps through the
  // cards. Circle goes in, cross goes back.
  if (c.junkBrowse[side] == CARD_JUNK_SELECTED) {
    if (pressed & (side == 0 ? CARD_PAD_UP : CARD_PAD_DOWN)) {
      c.junkBrowse[side] = CARD_JUNK_OFF;
      // Back onto the board, to column 8 from player 1's pile and to column 1 from player 2's. The
      // line is kept, so the cursor returns to the row it came from.
      c.cursorColumn = (s16)(c.cursorColumn + (side == 0 ? -1 : 1));
      card_sound(SE_CURSOR);
      board_cell(st);
      return CARD_NONE;
    }
    if (pressed & CARD_PAD_CIRCLE) {
      // Circle does not return: browsing starts at index 0 and shows its first card in the same
      // frame.
      CardPlayCleanJunk(&b);
      c.junkBrowse[side] = CARD_JUNK_BROWSING;
      c.junkIndex[side] = 0;
      card_sound(SE_CONFIRM);
    } else {
      return top_card(b.junk);
    }
  }
  // Browsing: the pile may have shrunk under the index.
  const s32 n = CardPlayJunkCnt(&b);
  // The last card is the limit: index 6 with four cards left becomes 3, and an empty pile gives 0.
  if (c.junkIndex[side] >= n) c.junkIndex[side] = (u8)(n > 0 ? n - 1 : 0);
  if (repeat & CARD_PAD_LEFT) {
    if (c.junkIndex[side] > 0) {
      --c.junkIndex[side];
      card_sound(SE_CURSOR);
    }
  } else if (repeat & CARD_PAD_RIGHT) {
    if (c.junkIndex[side] + 1 < n) {
      ++c.junkIndex[side];
      card_sound(SE_CURSOR);
    }
  }
  if (pressed & CARD_PAD_CROSS) {
    c.junkBrowse[side] = CARD_JUNK_SELECTED;
    // The card is still shown for this frame; the top card follows on the next.
    card_sound(SE_CANCEL);
  }
  CGCPJunkDispSub(&b, c.junkIndex[side]);
  return nth_card(b.junk, c.junkIndex[side]);
}

void large(s32 card, f32 x) {
  const ZglMatrix m = card_screen_at(x, 0.369f, 0.5f, DETAIL_LARGE);
  CardDisp(&m, card, CARD_FACE_UP, DETAIL_LARGE_TEXT);
}

void small(s32 card, f32 x, bool plate) {
  const ZglMatrix m = card_screen_at(x, 0.096f, 0.48f, DETAIL_SMALL);
  CardDisp(&m, card, CARD_FACE_UP, 0);
  if (plate) card_plate(s.plates.model, s.plates.texture, card_screen_at(x, 0.096f, 0.29f, 1.0f), nullptr);
}

void detail_view(s32 card, s32 weapon, s32 playing, u16 held) {
  // R1 enlarges the weapon and L1 the card being played. The main card shrinks only if the one
  // asked for exists, so a held button with nothing to show leaves it large.
  const bool r1 = held & CARD_PAD_R1, l1 = held & CARD_PAD_L1;
  if ((r1 && weapon >= 0) || (l1 && playing >= 0))
    small(card, 0.0f, false);
  else
    large(card, 0.0f);
  if (weapon >= 0) {
    if (r1)
      large(weapon, 0.9f);
    else
      small(weapon, 1.904f, true);
  }
  if (playing >= 0) {
    if (l1)
      large(playing, -0.9f);
    else
      small(playing, -1.904f, true);
  }
}

}  // namespace

extern "C" {

s32 CGPCursorMove(s32 player, CardGameState *state) { return CGPCursorMove2(player, state); }

s32 CGPCursorMove2(s32 player, CardGameState *state) {
  CardCursor &c = state->cursor;
  // The pad and the card being played follow `player`, while the cursor itself is common to both.
  const u16 *pad = state->pad[player ? 1 : 0];
  const u16 pressed = pad[CARD_PAD_PRESSED];
  s16 shown = CARD_NONE, weapon = CARD_NONE;
  bool allowed = true;
  // A selected pile takes the whole frame, so normal movement cannot carry the cursor off it.
  if (c.junkBrowse[0] || c.junkBrowse[1]) {
    shown = junk_frame(state, c.junkBrowse[0] ? 0 : 1, pad);
  } else {
    const s16 from = c.cursorColumn;
    if (pressed & DIRECTIONS) card_sound(SE_CURSOR);
    // Taken before the move, because the step depends on where the cursor starts. On the battle
    // lines up and down skip two columns, as both show the same slot: 5 goes up to 3 and 7 down to
    // 9. From column 1 one step up reaches the hand.
    const bool battle = on_battlefield(c);
    if (pressed & CARD_PAD_UP)
      c.cursorColumn = (s16)(c.cursorColumn - (battle && c.cursorColumn != 1 ? 2 : 1));
    else if (pressed & CARD_PAD_DOWN)
      c.cursorColumn = (s16)(c.cursorColumn + (battle && c.cursorColumn != 8 ? 2 : 1));
    if (c.cursorColumn < 0) c.cursorColumn = HAND_1P;
    if (c.cursorColumn > HAND_1P) c.cursorColumn = HAND_2P;
    const bool entered = c.cursorColumn != from;
    if (entered && c.cursorColumn == HAND_1P && c.cursorLine == 3 && CardPlayJunkCnt(&state->board[0]) > 0) {
      c.junkBrowse[0] = CARD_JUNK_SELECTED;
      set_point(c, JunkPos1P);
      set_scale(c, CARD_CURSOR_SMALL);
      shown = top_card(state->board[0].junk);
    } else if (entered && c.cursorColumn == HAND_2P && c.cursorLine == 0 &&
               CardPlayJunkCnt(&state->board[1]) > 0) {
      c.junkBrowse[1] = CARD_JUNK_SELECTED;
      set_point(c, JunkPos2P[0]);
      set_scale(c, CARD_CURSOR_SMALL);
      shown = top_card(state->board[1].junk);
    } else {
      // Read after the vertical move, so the direction fits the column the cursor is now in.
      const s16 step = reversed_in_hand(state) ? -1 : 1;
      if (pressed & CARD_PAD_LEFT) c.cursorLine = (s16)(c.cursorLine - step);
      if (pressed & CARD_PAD_RIGHT) c.cursorLine = (s16)(c.cursorLine + step);
      if (c.cursorColumn == HAND_1P || c.cursorColumn == HAND_2P)
        hand_column(state, entered);
      else
        board_cell(state);
      CursorPick pick;
      // Has to follow hand_column or board_cell, which bring the column and line into range for
      // the lookup.
      const s32 area = CGPCursor2Pos(&pick, state);
      shown = pick.card;
      weapon = pick.card2;
      // Hides the other side's hand from the detail view: player 2's while player 0 acts, player
      // 1's otherwise. JUNK piles are open to both and leave `allowed` true.
      allowed = card_acting_player(state->phase) == 0 ? area != CARD_AREA_HAND_2P : area != CARD_AREA_HAND_1P;
    }
  }
  // The answer is 1 only on a frame in which the detail was drawn.
  if (!(pad[CARD_PAD_HELD] & CARD_PAD_TRIANGLE) || !allowed || shown < 0) return 0;
  detail_view(shown, weapon, state->board[player ? 1 : 0].playing, pad[CARD_PAD_HELD]);
  return 1;
}

s32 CGPCursor2Pos(CursorPick *pick, CardGameState *state) {
  const CardCursor &c = state->cursor;
  s32 line = 0;
  const s32 area = CGPCursor2Area(state, &line);
  pick->area = (s16)area;
  pick->index = (s16)line;
  // Both cards start as CARD_NONE, which is what an empty place or a column off the board reports.
  pick->card = pick->card2 = CARD_NONE;
  switch (area) {
    case CARD_AREA_HAND_1P: pick->card = state->board[0].hand[line]; break;
    case CARD_AREA_HAND_2P: pick->card = state->board[1].hand[line]; break;
    case CARD_AREA_JUNK_1P: pick->card = top_card(state->board[0].junk); break;
    case CARD_AREA_JUNK_2P: pick->card = top_card(state->board[1].junk); break;
    default:
      // For hands and piles the index is the line from CGPCursor2Area; for board cells it is
      // replaced by the slot from the table, so the bounds must be checked before cell_of.
      if (c.cursorColumn < 1 || c.cursorColumn > 8 || c.cursorLine < 0 || c.cursorLine >= CARD_CURSOR_LINES) break;
      pick->index = cell_of(c).index;
      cell_cards(state, area, pick->index, &pick->card, &pick->card2);
      break;
  }
  return area;
}

// Returns the battle or situation card of the cell, without its weapon. In a hand column it
// changes nothing and answers CARD_NONE.
s32 CGPCMSub(CardGameState *state) {
  CardCursor &c = state->cursor;
  if (c.cursorColumn < 1 || c.cursorColumn > 8) return CARD_NONE;
  if (c.cursorLine < 0) c.cursorLine = 3;
  if (c.cursorLine > 3) c.cursorLine = 0;
  const bool battle = on_battlefield(c);
  set_scale(c, battle ? CARD_CURSOR_LARGE : CARD_CURSOR_SMALL);
  if (battle && c.cursorColumn % 2 == 0) --c.cursorColumn;
  const CursorCell &cell = cell_of(c);
  s16 card, card2;
  cell_cards(state, cell.area, cell.index, &card, &card2);
  return card;
}

s32 CGPSetCursor(CardGameState *state, s32 area, s32 index) {
  CardCursor &c = state->cursor;
  // Browsing must end here, or the next frame would treat the cursor as still on a pile.
  c.junkBrowse[0] = c.junkBrowse[1] = CARD_JUNK_OFF;
  s32 column = 0, line = 0;
  if (index < 0) index = 0;
  if (index >= CARD_SLOTS) index = CARD_SLOTS - 1;
  switch (area) {
    case CARD_AREA_STANDBY_2P: column = 4 - index; line = 3; break;
    case CARD_AREA_SITUATION_2P: column = 4 - index; line = 0; break;
    case CARD_AREA_BATTLE_2P: column = index < 2 ? 3 : 1; line = 2 - (index & 1); break;
    case CARD_AREA_BATTLE_1P: column = index < 2 ? 5 : 7; line = 1 + (index & 1); break;
    case CARD_AREA_STANDBY_1P: column = index + 5; line = 0; break;
    case CARD_AREA_SITUATION_1P: column = index + 5; line = 3; break;
    case CARD_AREA_JUNK_1P:
    case CARD_AREA_HAND_1P: column = HAND_1P; break;
    default: break;
  }
  c.cursorColumn = (s16)column;
  c.cursorLine = (s16)line;
  const s32 card = CGPCMSub(state);
  // Writes a hand point even for a board cell; the cell's own point is set by board_cell in the
  // next CGPCursorMove2.
  set_point(c, column == HAND_1P ? HandPos1P[0] : HandPos2P[0]);
  return card;
}

void CardCursorPassive(CardCursor *cursor) { memset(cursor->marks, 0, sizeof cursor->marks); }

void CardCursorActive(CardCursor *cursor, const CursorPick *pick, s32 mark) {
  const s32 at = card_cursor_mark_index(pick->area, pick->index);
  if (at < 0) return;
  // Marks run from 1 to 4; any other value clears the slot's mark. Hands and piles have no mark,
  // and a pick there is ignored.
  cursor->marks[at] = (u8)(mark >= 1 && mark <= 4 ? mark : 0);
}

s32 CGPChkPlayable(s32 card) {
  for (s16 id : CGPCPTbl)
    if (id == card) return 1;
  return 0;
}

// Beyond the list in CGPCPTbl, three cards need a target: 141 a situation card on board 1, 139 a
// battle card on either side, 143 a battle or standby card on either side.
s32 CGPChkOpePlayable(s32, CardGameState *state, s32 card) {
  if (!CGPChkPlayable(card)) return 0;
  const PlayerBoard *b = state->board;
  const s32 battle = CardPlayBattleCnt(&b[0]) + CardPlayBattleCnt(&b[1]);
  const s32 standby = CardPlayDisposeCnt(&b[0]) + CardPlayDisposeCnt(&b[1]);
  switch (card) {
    case 141:
      for (s32 i = 0; i < CARD_SLOTS; ++i)
        if (b[1].situation[i] >= 0) return 1;
      return 0;
    case 139: return battle > 0 ? 1 : 0;
    case 143: return battle + standby > 0 ? 1 : 0;
    default: return 1;
  }
}

s32 CGPChkCardPlayCost(CardGameState *state, PlayerBoard *board, s32 card) {
  const CardRecord *c = card_record(state, card);
  // A card without a record costs 0, so 0 does not prove that the card exists.
  if (!c) return 0;
  auto fielded = [&](std::initializer_list<s16> ids) {
    for (const CardSlot &slot : board->battle)
      for (s16 id : ids)
        if (slot.entry[0].card == id) return true;
    return false;
  };
  // Cards 4 and 39 are free while card 0, 1 or 7 is on the battlefield, and 37 while 5 or 12 is.
  // Standby cards do not count, so the cost can change as cards move.
  if ((card == 4 || card == 39) && fielded({0, 1, 7})) return 0;
  if (card == 37 && fielded({5, 12})) return 0;
  return c->cost;
}

void CardPlayClearEndflg(PlayerBoard *board) {
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    // Clears one bit and keeps the rest of the state. Until then a marked standby card cannot be a
    // sacrifice in CC_Dovek_SetZovu.
    board->standby[i].state &= (u8)~CARD_SLOT_E_MARK;
    board->situationFlags[i] &= (s16)~1;
  }
}

}  // extern "C"

// Six areas of four slots fill indices 0 to 23, player 1's first: player 2's standby slot 2 is 14.
// Hands, piles and slots out of range give -1, which callers must test before indexing.
s32 card_cursor_mark_index(s32 area, s32 index) {
  if (index < 0 || index >= CARD_SLOTS) return -1;
  switch (area) {
    case CARD_AREA_STANDBY_1P: return index;
    case CARD_AREA_BATTLE_1P: return 4 + index;
    case CARD_AREA_SITUATION_1P: return 8 + index;
    case CARD_AREA_STANDBY_2P: return 12 + index;
    case CARD_AREA_BATTLE_2P: return 16 + index;
    case CARD_AREA_SITUATION_2P: return 20 + index;
    default: return -1;
  }
}

void card_detail_large(s32 card) { large(card, 0.0f); }

// Replaces the plates that small draws beside a weapon or a card being played.
void card_detail_plates_for_tests(const CardDetailPlates &plates) { s.plates = plates; }
