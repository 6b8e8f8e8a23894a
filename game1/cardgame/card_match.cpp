/*
 * Runs the card game's matches as step machines: the mode entry point is called once per frame and
 * picks exhibition, tournament or two-player battle, and `modeStep` says which stage that mode has
 * reached. The stages go from the fade and deck choice through the opponent and the match to the
 * result and, against the CPU, a prize. Progress that must outlive a frame sits in the overlay
 * globals and in `CardGameState`. `ModeExit_4` is shared by the quit prompts, so one prompt
 * handler at a time may read the buttons. CPU opponents are numbers below the current pool size.
 */
#include "game1/cardgame/card_match.h"

#include <cstdio>
#include <initializer_list>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_deck_screen.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/scalar.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// Exhibition wins, 0 or 1. It is cleared during setup and decides whether the result leads to a
// prize or straight to the title.
PC_OVL_BSS(10) s32 win15;
// CPU deck number of the exhibition opponent on offer; it is kept between frames so that the match
// uses the deck that was shown.
PC_OVL_BSS(10) s32 lst14;
// Which pack the exhibition gave: 1 for #821, 2 for #822.
PC_OVL_BSS(10) s32 pack16;
// Tournament rounds won, 0 to 5. It is also the index in `lst11` of the next opponent, so it may
// change only once per match.
PC_OVL_BSS(10) s32 win12;
// The tournament drawing: CPU deck numbers in shuffled order. The bracket uses the first five
// entries, and they must stay unchanged between rounds.
PC_OVL_BSS(10) s32 lst11[48];
// The tournament prize, filled when play ends and handed over in step 15.
PC_OVL_BSS(10) CardPrize item13;
// Frames left before a result screen reacts to buttons; counted down in `card_match_mode`, not in
// the steps that test it.
PC_OVL_BSS(10) s32 resultTimer;
// Texts for the counts 0 to 9, indexed by the count itself.
PC_OVL_DATA(10) const char *const ZenkakuListA[10] = {
    "\xA3\xB0 ", "\xA3\xB1 ", "\xA3\xB2 ", "\xA3\xB3 ", "\xA3\xB4 ",
    "\xA3\xB5 ", "\xA3\xB6 ", "\xA3\xB7 ", "\xA3\xB8 ", "\xA3\xB9 ",
};

namespace {

constexpr u32 TEXT_DEPTH = 0xFFF0;
constexpr s32 TEXT_X = 24, LINE1_Y = 312, LINE2_Y = 336, LINE3_Y = 360, LINE4_Y = 384;
constexpr s32 CHOICE_X = 224;
constexpr s32 PRIZE_X = 20, PRIZE_COUNT_X = 200, PRIZE_STRIDE = 24;
// The capacity of `lst11`; the two sizes must change together.
constexpr s32 DRAWING = 48;

// The opponents' frames: five models, then their texture, 6144 bytes apart.
constexpr ps2addr FRAME_MODEL = 0x1930000;
// Model k lies k strides after the first, so row 2 is at 0x1930000 + 12288 = 0x1933000. The
// texture follows the fifth model at 0x1937800.
constexpr u32 FRAME_STRIDE = 6144;
constexpr ps2addr FRAME_TEXTURE = FRAME_MODEL + CARD_TOURNAMENT_ROUNDS * FRAME_STRIDE;
// World heights of the five frames, 0.55 apart from the top down. The entries of `name_y` are the
// screen lines of the names inside them, so moving a frame means changing both tables.
const f32 frame_y[CARD_TOURNAMENT_ROUNDS] = {1.751f, 1.201f, 0.651f, 0.101f, -0.449f};
const s16 name_y[CARD_TOURNAMENT_ROUNDS] = {37, 94, 151, 210, 269};
constexpr s32 EXHIBITION_NAME_X = 120, BRACKET_NAME_X = 110;

// Every text is printed after the font's style prefix.
constexpr char PREFIX[] = "\x0B\x19\x03\x0D\x00";
// Kept as arrays, not pointers: the codes contain a zero byte of their own, which a length
// measured as a C string would lose.
constexpr char SHORT_PREFIX[] = "\x0D\x00";
const char *const P1DeckLoadStr = "Load deck on 1P side";
const char *const P2DeckLoadStr = "Load deck on 2P side";
const char *const ModeEndMess0 = "Finished?";
const char *const round_banner[4] = {"Entering the second round.", "Entering the third round.",
                                     "Entering the fourth round.", "Entering the final round."};
const char *const stop_prize[4] = {
    "The prize is 1 Card Pack if you stop here.", "The prize is 2 Card Packs if you stop here.",
    "The prize is 3 Card Packs if you stop here.", "The prize is 4 Card Packs if you stop here."};
const char *const PACK_NAME[2] = {"Card Pack #821", "Card Pack #822"};
const char *const exhibition_prize[2] = {"Your prize is 1 Card Pack #821.", "Your prize is 1 Card Pack #822."};

u16 pressed1(const CardGameState *st) { return st->pad[0][CARD_PAD_PRESSED]; }

void say_at(s32 x, s32 y, const char *text, bool short_prefix = false) {
  CardLine l;
  if (short_prefix)
    l.code(SHORT_PREFIX);
  else
    l.code(PREFIX);
  l.text(text);
  card_print(x, y, TEXT_DEPTH, l.b);
}
void say(s32 y, const char *text) { say_at(TEXT_X, y, text); }

// A two-choice line: ○ and the first word, × and the second.
void choices_at(s32 x, s32 y, const char *first, const char *second) {
  // Each symbol gets its own style codes, and `PREFIX` follows it so that the word is printed in
  // the common style again.
  CardLine l;
  l.code("\x0D\x04\x0C\x80\x40\x40").text("\xA1\xFB ").code(PREFIX).text(first).text("\xA1\xA1");
  l.code("\x0D\x04\x0C\x40\x40\x80").text("\xA1\xDF ").code(PREFIX).text(second);
  card_print(x, y, TEXT_DEPTH, l.b);
}
void choices(s32 y, const char *first, const char *second) { choices_at(CHOICE_X, y, first, second); }
// The first word belongs to circle and the second to cross. The same two words swap buttons
// between this line and `ModeContMess0`, so a caller must pick the one that matches its own button
// handling.
void ModeEndMess1(s32 y) { choices(y, "Exit", "Continue"); }
void ModeContMess0(s32 y) { choices(y, "Continue", "Exit"); }
void ModeContMess1(s32 y) { choices(y, "Accept", "Change"); }

// Hides every backdrop before showing the listed ones, so the list is the complete set and not an
// addition to what was visible.
void backdrops_only(CardGameState *st, std::initializer_list<s32> shown) {
  for (CardBackdrop &b : st->backdrop) b.shown = 0;
  for (s32 i : shown) st->backdrop[i].shown = 1;
}

void load_frames() {
  char name[40];
  for (s32 k = 0; k < CARD_TOURNAMENT_ROUNDS; ++k) {
    // File names count from 1 while the memory slots count from 0: k = 0 loads battlewin1.lex into
    // the first slot.
    snprintf(name, sizeof name, "deckmake\\battlewin%d.lex", k + 1);
    CardFread(FRAME_MODEL + (ps2addr)k * FRAME_STRIDE, name, FRAME_STRIDE);
  }
  CardFread(FRAME_TEXTURE, "deckmake\\battlewin.bin", card_room(FRAME_TEXTURE));
}

const char *deck_name(s32 index) {
  // A number out of range or a missing name gives an empty text, so callers can print and log the
  // result without a null check.
  return index >= 0 && index < CARD_CPU_DECKS && EnemyDeckListStr[index] ? EnemyDeckListStr[index] : "";
}

// `row` selects the place and the frame model, `deck` only the name. The exhibition therefore
// draws its single opponent in row 0, whatever its deck number.
void draw_opponent(s32 row, s32 deck, s32 name_x) {
  card_plate(FRAME_MODEL + (ps2addr)row * FRAME_STRIDE, FRAME_TEXTURE, card_screen_at(0.0f, frame_y[row], 0.0f),
             nullptr);
  say_at(name_x, name_y[row], deck_name(deck));
}

// Step 0 of every mode, then the fade in of step 1; true once the
// mode's own steps may run.
bool deck_choice_setup(CardGameState *st) {
  // Repeats each frame until the fade out has run down; only then are the screens exchanged and
  // the data loaded, once, before the step moves on.
  if (st->modeStep == 0) {
    CardFadeOut(st);
    if (st->gameMode == CARD_MODE_TOURNAMENT) item13 = {};
    if (st->fadeFrames) return false;
    CardFadeStart(st);
    backdrops_only(st, {CARD_BACK_DECK_LIST});
    card_deck_chooser_setup(st);
    if (st->gameMode == CARD_MODE_2P) {
      st->subStep = 0;
      card_deck_pictures_load();
    } else {
      win15 = win12 = 0;
      load_frames();
    }
    st->modeStep = 1;
    return false;
  }
  // The two-player mode is let through in step 1 because its own step 1 runs the fade in together
  // with the first deck chooser.
  if (st->modeStep == 1 && st->gameMode != CARD_MODE_2P) {
    CardFadeIn(st);
    if (!st->fadeFrames) st->modeStep = 2;
    return false;
  }
  return true;
}

// The quit prompt of the deck and opponent choice: true while it shows.
bool quit_prompt(CardGameState *st, s32 choice_y) {
  // Returns true even on the frame that closes the prompt, so the press that answered it is not
  // also taken by the step underneath.
  if (!ModeExit_4) return false;
  say(LINE1_Y, ModeEndMess0);
  ModeEndMess1(choice_y);
  const u16 p = pressed1(st);
  if (p & CARD_PAD_CIRCLE) {
    card_sound(CARD_SE_CONFIRM);
    card_to_title(st);
  } else if (p & (CARD_PAD_CROSS | CARD_PAD_START)) {
    card_sound(CARD_SE_CANCEL);
    ModeExit_4 = 0;
  }
  return true;
}

void open_prompt(s32 sound) {
  card_sound(sound);
  ModeExit_4 = 1;
}

// The chooser of player 1's deck (steps of exhibition and tournament):
// true when a slot was accepted into `deck`.
bool choose_deck(CardGameState *st, s16 *deck, const char *caption, s32 start_sound, bool prompt_up) {
  if (!prompt_up && (pressed1(st) & CARD_PAD_START)) {
    open_prompt(start_sound);
    return false;
  }
  // The chooser is called even while the prompt is up, with 1 as its first argument. Its answer is
  // negative for leaving, 0 while nothing is chosen, and otherwise a slot number counted from 1,
  // hence `r - 1` below.
  const s32 r = CardLoadDeckProc(prompt_up ? 1 : 0, &cld0, &cld1, st, caption);
  if (r < 0) ModeExit_4 = 1;
  if (r <= 0) return false;
  CardCopyRam2Deck(deck, st, r - 1);
  // Resets the chooser's progress, so the next use of `subStep` starts from the beginning.
  st->subStep = 0;
  pc_log("cardgame: deck slot %d for player %d", r, deck == st->deck1 ? 1 : 2);
  return true;
}

// A random number from 0 to 65535. The mask also keeps it non-negative, so a remainder taken from
// it is a valid index.
s32 draw_one() { return (s32)(zglSRand() & 0xFFFF); }

// The match against CPU deck `cpu`, its music chosen by `final`.
void start_cpu_match(CardGameState *st, s32 cpu, bool final) {
  // The order matters: the common game state is set up first, and `deck2` must hold the CPU deck
  // before board 1 is built from it.
  final ? CardPlaySound2() : CardPlaySound1();
  CardGameInit(st);
  CardPlayInitWork(&st->board[0], st->deck1);
  CardCopyRom2Deck(st->deck2, cpu);
  st->cpuDeck[1] = (u8)cpu;
  CardPlayInitWorkFake(&st->board[1], st->deck2, st->cards);
  st->flags |= CARD_FLAG_2P_CPU;
  pc_log("cardgame: match against CPU deck %d \"%s\": hands of %d and %d cards", cpu, deck_name(cpu),
         CardPlayHandCnt(&st->board[0]), CardPlayHandCnt(&st->board[1]));
}

bool cpu_decks_ready(CardGameState *st) {
  // A missing first name stands for the whole deck file not having been read. The CPU modes ask
  // this at step 0, before anything fades or loads.
  if (EnemyDeckListStr[0]) return true;
  pc_log("cardgame: the CPU decks were not read (deckdata.dat): no match against the CPU");
  card_to_title(st);
  return false;
}

// A prize item handed over; one not given is said.
void give(s32 given, const char *what) {
  // A refused item is only logged; the caller carries on with the rest of the prize.
  if (!given) pc_log("cardgame: prize %s not given: the party holds 99", what);
}

bool face(const CardGameState *st) { return pressed1(st) & CARD_PAD_FACE; }

// The prize lines of `prize` from y 336: the packs, then the promotional
// card and the accessory; the number of lines.
s32 prize_lines(const CardPrize &prize, bool all) {
  // Lines close up over absent prizes. With 3 packs of #821, none of #822 and a promotional card,
  // the pack is at y 336 and the card at y 360.
  s32 y = LINE2_Y, n = 0;
  const s32 packs[2] = {prize.pack821, prize.pack822};
  for (s32 k = 0; k < 2; ++k) {
    if (!packs[k]) continue;
    say_at(PRIZE_X, y, PACK_NAME[k]);
    // The remainder keeps the index inside the ten texts; a tournament gives at most five packs,
    // so the count is shown as it is.
    say_at(PRIZE_COUNT_X, y, ZenkakuListA[packs[k] % 10]);
    y += PRIZE_STRIDE;
    ++n;
  }
  // A lost tournament asks for the packs alone, and its caller uses a count of 0 to print
  // "Nothing."
  if (!all) return n;
  if (prize.promo) {
    say_at(PRIZE_X, y, "\xA3\xB1 Promotional Card");
    y += PRIZE_STRIDE;
    ++n;
  }
  if (prize.bonus) {
    say_at(PRIZE_X, y, "Tuned Circuit");
    ++n;
  }
  return n;
}

// ---- Exhibition (mode 11) ----

void exhibition(CardGameState *st) {
  if (st->modeStep == 0 && !cpu_decks_ready(st)) return;
  if (!deck_choice_setup(st)) return;
  const bool prompt = quit_prompt(st, LINE3_Y);
  // The prompt may just have left for the title. Without this test the old step would still run in
  // the same frame.
  if (st->gameMode != CARD_MODE_EXHIBITION) return;
  switch (st->modeStep) {
    case 2:
      if (choose_deck(st, st->deck1, P1DeckLoadStr, CARD_SE_CANCEL, prompt)) {
        backdrops_only(st, {CARD_BACK_WINDOW, CARD_BACK_BG});
        st->modeStep = 3;
      }
      break;
    case 3:
      // Refusing an opponent comes back here for a new draw. The previous number is not excluded,
      // so the same deck can be offered twice running.
      lst14 = draw_one() % card_match_pool();
      pc_log("cardgame: exhibition opponent %d", lst14);
      st->modeStep = 4;
      [[fallthrough]];
    case 4:
      // Restarted on every frame of the question, so the fade out of step 5 begins from a fresh
      // count.
      CardFadeStart(st);
      if (!prompt) {
        say(LINE1_Y, "Select an opponent.");
        say(LINE2_Y, "Is this ok?");
        ModeContMess1(LINE3_Y);
      }
      draw_opponent(0, lst14, EXHIBITION_NAME_X);
      // The opponent stays visible behind the prompt, but its buttons are left to the prompt.
      if (prompt) break;
      if (pressed1(st) & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        st->modeStep = 5;
      } else if (pressed1(st) & CARD_PAD_START) {
        open_prompt(CARD_SE_CONFIRM);
      } else if (pressed1(st) & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        st->modeStep = 3;
      }
      break;
    case 5:
      CardFadeOut(st);
      if (st->fadeFrames) break;
      st->fadeFrames = CARD_FADE_FRAMES;
      start_cpu_match(st, lst14, false);
      st->modeStep = 6;
      break;
    case 6: {
      CardFadeIn(st);
      // 0 while the match is being played, then the number of the winning player.
      const s32 r = CardGameProc(0, &cldtmp, st, 0);
      if (!r) break;
      if (r == 1) ++win15;
      pc_log("cardgame: match won by player %d", r);
      resultTimer = CARD_RESULT_WAIT;
      st->modeStep = 7;
      break;
    }
    case 7:
      CardGameProc(0, &cldtmp, st, 0);
      // Presses during the wait are dropped, so a button still being tapped at the end of the
      // match does not skip the result.
      if (resultTimer >= 1 || !face(st)) break;
      card_sound(CARD_SE_CONFIRM);
      if (!win15) {
        card_to_title(st);
        break;
      }
      // The random draw happens only when the flag is set; otherwise the pack is #821. The item is
      // handed over here, so step 8 only reports it.
      if (zglFlagsGet(CARD_POOL_FLAG_MIDDLE, 1) && (draw_one() & 1)) {
        pack16 = 2;
        give(dataEvtBoxInc(CARD_ITEM_PACK_822), PACK_NAME[1]);
      } else {
        pack16 = 1;
        give(dataEvtBoxInc(CARD_ITEM_PACK_821), PACK_NAME[0]);
      }
      st->modeStep = 8;
      break;
    case 8:
      CardGameProc(1, &cldtmp, st, 0);
      st->backdrop[CARD_BACK_WINDOW].shown = 1;
      say(LINE1_Y, "Congratulations!");
      say(LINE2_Y, exhibition_prize[pack16 == 2 ? 1 : 0]);
      if (face(st)) {
        card_sound(CARD_SE_CONFIRM);
        card_to_title(st);
      }
      break;
    default: break;
  }
}

// ---- Tournament (mode 10) ----

// The bracket's own prompt: true while it shows.
bool bracket_prompt(CardGameState *st) {
  if (!ModeExit_4) return false;
  say_at(TEXT_X, LINE1_Y, "Exit game?", true);
  // Only 1 to 4 wins have a text, at index wins - 1. Before the first match there is nothing to
  // announce.
  if (win12 >= 1 && win12 <= 4) say(LINE2_Y, stop_prize[win12 - 1]);
  ModeEndMess1(LINE4_Y);
  const u16 p = pressed1(st);
  if (p & CARD_PAD_CIRCLE) {
    // Leaving the bracket turns the wins so far into packs, one per win, and step 15 hands them
    // over. With 0 wins the prize stays empty and the same path simply ends the mode.
    CardMainItemGetSub(&item13, win12);
    ModeExit_4 = 0;
    st->modeStep = 15;
  } else if (p & (CARD_PAD_CROSS | CARD_PAD_START)) {
    card_sound(CARD_SE_CANCEL);
    ModeExit_4 = 0;
  }
  return true;
}

void bracket(CardGameState *st) {
  backdrops_only(st, {CARD_BACK_WINDOW, CARD_BACK_BG});
  CardFadeStart(st);
  for (s32 i = 0; i < CARD_TOURNAMENT_ROUNDS; ++i) draw_opponent(i, lst11[i], BRACKET_NAME_X);
  // The opponents are drawn first so that they remain visible; the return keeps the bracket from
  // reading the buttons that answer the prompt.
  if (bracket_prompt(st)) return;
  if (!win12) {
    say(LINE1_Y, "Select an opponent.");
    say(LINE2_Y, "Is this ok?");
    ModeContMess1(LINE3_Y);
  } else {
    // The banner names the coming round: after 1 win index 0 gives the second round, after 4 wins
    // index 3 gives the final.
    say(LINE1_Y, round_banner[(win12 - 1) & 3]);
    ModeContMess0(LINE4_Y);
  }
  const u16 p = pressed1(st);
  if (p & CARD_PAD_CIRCLE) {
    card_sound(CARD_SE_CONFIRM);
    st->modeStep = 5;
  } else if (p & CARD_PAD_CROSS) {
    // Until the first win cross discards the whole drawing and step 3 makes a new one. Later the
    // drawing is fixed, so cross can only ask about leaving.
    if (!win12) {
      card_sound(CARD_SE_CANCEL);
      st->modeStep = 3;
    } else {
      open_prompt(CARD_SE_REFUSED);
    }
  } else if (p & CARD_PAD_START) {
    open_prompt(CARD_SE_CONFIRM);
  }
}

void tournament(CardGameState *st) {
  if (st->modeStep == 0 && !cpu_decks_ready(st)) return;
  if (!deck_choice_setup(st)) return;
  // Limited to the deck choice because the bracket has its own prompt on the same `ModeExit_4`.
  // Run in step 4 as well, this one would take circle as a plain exit to the title and the packs
  // won would be lost.
  const bool prompt = st->modeStep == 2 && quit_prompt(st, LINE4_Y);
  if (st->gameMode != CARD_MODE_TOURNAMENT) return;
  switch (st->modeStep) {
    case 2:
      if (choose_deck(st, st->deck1, P1DeckLoadStr, CARD_SE_CONFIRM, prompt)) st->modeStep = 3;
      break;
    case 3:
      // The drawing holds no number twice, so with a pool of at least five decks the five
      // opponents differ.
      card_match_draw(card_match_pool());
      pc_log("cardgame: tournament drawing %d %d %d %d %d", lst11[0], lst11[1], lst11[2], lst11[3], lst11[4]);
      st->modeStep = 4;
      [[fallthrough]];
    case 4: bracket(st); break;
    case 5:
      CardFadeOut(st);
      if (st->fadeFrames) break;
      CardFadeStart(st);
      // `win12` is the index of the next opponent; at 4 wins the fifth match is the final and gets
      // the other music.
      start_cpu_match(st, lst11[win12 % CARD_TOURNAMENT_ROUNDS], win12 >= 4);
      st->modeStep = 6;
      break;
    case 6: {
      CardFadeIn(st);
      const s32 r = CardGameProc(0, &cldtmp, st, win12);
      if (!r) break;
      pc_log("cardgame: round %d won by player %d", win12 + 1, r);
      resultTimer = CARD_RESULT_WAIT;
      if (r == 1) {
        // Counted here, on the single frame that reports the winner. Step 7 runs for many frames
        // and would count the same win again.
        ++win12;
        st->modeStep = 7;
      } else {
        st->modeStep = 20;
      }
      break;
    }
    case 7:
      CardGameProc(0, &cldtmp, st, win12);
      if (resultTimer >= 1 || !face(st)) break;
      // The fifth win goes to the prize steps, with a second wait; any earlier win returns to the
      // same bracket.
      if (win12 >= CARD_TOURNAMENT_ROUNDS) {
        st->modeStep = 10;
        resultTimer = CARD_RESULT_WAIT;
        card_sound(CARD_SE_WON);
        st->subStep = 0;
        st->gameState = CARD_GAME_ENDED;
        pc_log("cardgame: tournament won");
      } else {
        backdrops_only(st, {CARD_BACK_DECK_LIST});
        card_sound(CARD_SE_CONFIRM);
        st->modeStep = 4;
      }
      break;
    case 10:
      CardGameProc(0, &cldtmp, st, win12);
      if (resultTimer > 0 || !face(st)) break;
      // This clears the whole prize before adding the five packs, so the accessory or the card
      // must be set after it.
      CardMainItemGetSub(&item13, CARD_TOURNAMENT_ROUNDS);
      // The accessory is given for the first championship only, remembered in the save area. Later
      // ones give a promotional card, 1 or 2, since 0 means no card.
      if (!(st->saveArea->cardFlags & CARD_FLAG_CHAMPION_BONUS)) {
        item13.bonus = 1;
        st->saveArea->cardFlags |= CARD_FLAG_CHAMPION_BONUS;
      } else {
        item13.promo = (draw_one() & 1) + 1;
      }
      card_sound(CARD_SE_CONFIRM);
      st->subStep = 0xFFFF;
      st->modeStep = 11;
      break;
    case 11:
      CardGameProc(0, &cldtmp, st, win12);
      st->backdrop[CARD_BACK_WINDOW].shown = 1;
      say_at(PRIZE_X, LINE1_Y, "Congratulations. Your prize is: ");
      prize_lines(item13, true);
      if (face(st)) {
        card_sound(CARD_SE_CONFIRM);
        st->modeStep = 15;
      }
      break;
    case 15:
      // The one place where a tournament prize is handed over, reached from the bracket's exit,
      // the victory and the defeat. It leaves the mode in the same frame, so nothing is added
      // twice.
      CardMainAddItemSub(st, &item13);
      card_sound(CARD_SE_CONFIRM);
      card_to_title(st);
      break;
    case 20:
      CardGameProc(0, &cldtmp, st, win12);
      if (resultTimer >= 1) break;
      // The lost round was not counted: losing the third match leaves `win12` at 2 and gives two
      // packs.
      CardMainItemGetSub(&item13, win12);
      st->modeStep = 21;
      break;
    case 21:
      CardGameProc(0, &cldtmp, st, win12);
      say_at(PRIZE_X, LINE1_Y, "Sorry, you lost. Your prize is: ");
      if (!prize_lines(item13, false)) say_at(PRIZE_X, LINE2_Y, "Nothing.");
      if (face(st)) {
        card_sound(CARD_SE_CONFIRM);
        st->modeStep = 15;
      }
      break;
    default: break;
  }
}

// ---- Two-player battle (mode 9) ----

void two_player(CardGameState *st) {
  if (!deck_choice_setup(st)) return;
  // Only player 1's choice has the quit prompt; player 2's choice returns to it instead.
  const bool prompt = st->modeStep == 1 && quit_prompt(st, LINE3_Y);
  if (st->gameMode != CARD_MODE_2P) return;
  switch (st->modeStep) {
    case 1:
      CardFadeIn(st);
      if (!prompt && (pressed1(st) & CARD_PAD_START)) {
        open_prompt(CARD_SE_CONFIRM);
        break;
      }
      if (const s32 r = CardLoadDeckProc(prompt ? 1 : 0, &cld0, &cld1, st, P1DeckLoadStr)) {
        if (r < 0) {
          ModeExit_4 = 1;
          break;
        }
        CardCopyRam2Deck(st->deck1, st, r - 1);
        pc_log("cardgame: deck slot %d for player 1", r);
        st->subStep = 0;
        st->modeStep = 2;
      }
      break;
    case 2: {
      const s32 r = CardLoadDeckProc(0, &cld0, &cld1, st, P2DeckLoadStr);
      // Any answer, a slot or a cancel, resets the chooser; 0 leaves its progress alone.
      st->subStep = r ? 0 : st->subStep;
      // Cancelling sends both players back to player 1's choice, where a new slot replaces the
      // contents of `deck1`.
      if (r < 0) st->modeStep = 1;
      if (r > 0) {
        CardCopyRam2Deck(st->deck2, st, r - 1);
        pc_log("cardgame: deck slot %d for player 2", r);
        CardFadeStart(st);
        st->modeStep = 3;
      }
      break;
    }
    case 3:
      CardFadeOut(st);
      if (st->fadeFrames) break;
      CardFadeStart(st);
      st->subStep = 0;
      CardPlaySound1();
      // The boards are built after the common setup, both by `CardPlayInitWork`, as neither side
      // is played by a CPU deck here.
      CardGameInit(st);
      CardPlayInitWork(&st->board[0], st->deck1);
      CardPlayInitWork(&st->board[1], st->deck2);
      pc_log("cardgame: two-player match: hands of %d and %d cards", CardPlayHandCnt(&st->board[0]),
             CardPlayHandCnt(&st->board[1]));
      st->modeStep = 4;
      break;
    case 4: {
      CardFadeIn(st);
      const s32 r = CardGameProc(0, &cldtmp, st, 0);
      if (!r) break;
      pc_log("cardgame: match won by player %d", r);
      resultTimer = CARD_RESULT_WAIT;
      st->modeStep = 5;
      break;
    }
    case 5:
      CardGameProc(0, &cldtmp, st, 0);
      // Either player may dismiss the result, unlike the CPU modes, which read the first pad
      // alone.
      if (resultTimer >= 1 || !((st->pad[0][CARD_PAD_PRESSED] | st->pad[1][CARD_PAD_PRESSED]) & CARD_PAD_FACE))
        break;
      card_sound(CARD_SE_CONFIRM);
      card_to_title(st);
      break;
    default: break;
  }
}

}  // namespace

extern "C" {

void CardMainItemGetSub(CardPrize *prize, s32 wins) {
  *prize = {};
  // One draw per win, so the two pack counts always add up to `wins`. Without the flag every pack
  // is #821, though the draw is still made.
  for (s32 k = 0; k < wins; ++k) {
    const s32 r = draw_one();
    if (zglFlagsGet(CARD_POOL_FLAG_MIDDLE, 1) && (r & 1))
      ++prize->pack822;
    else
      ++prize->pack821;
  }
}

void CardMainAddItemSub(CardGameState *state, const CardPrize *prize) {
  // Packs are added one at a time, so when the party's limit is reached midway the earlier ones
  // are kept and each refused one is logged.
  for (s32 k = 0; k < prize->pack821; ++k) give(dataEvtBoxInc(CARD_ITEM_PACK_821), PACK_NAME[0]);
  for (s32 k = 0; k < prize->pack822; ++k) give(dataEvtBoxInc(CARD_ITEM_PACK_822), PACK_NAME[1]);
  // Only a won promotional card is added.
  if (prize->promo) {
    const s32 card = prize->promo == 1 ? CARD_PROMO_1 : CARD_PROMO_2;
    // A non-zero answer means that the card was not added.
    if (CardAddList(state, card)) pc_log("cardgame: prize card %d not given: three copies owned", card);
  }
  if (prize->bonus) give(dataAccBoxInc(CARD_ITEM_BONUS), "Tuned Circuit");
  pc_log("cardgame: prize handed over: %d of #821, %d of #822, card %d, accessory %d", prize->pack821,
         prize->pack822, prize->promo ? (prize->promo == 1 ? CARD_PROMO_1 : CARD_PROMO_2) : -1,
         prize->bonus ? CARD_ITEM_BONUS : -1);
  card_owned_unpack(state);
}

}  // extern "C"

void card_say(s32 x, s32 y, const char *text) { say_at(x, y, text); }

void card_exit_continue(s32 x, s32 y) { choices_at(x, y, "Exit", "Continue"); }

// The number of CPU decks that may be drawn, counted from deck 0. The larger flag is tested first
// because it must win when both are set.
s32 card_match_pool(void) {
  if (zglFlagsGet(CARD_POOL_FLAG_LARGE, 1)) return CARD_POOL_LARGE;
  if (zglFlagsGet(CARD_POOL_FLAG_MIDDLE, 1)) return CARD_POOL_MIDDLE;
  return CARD_POOL_SMALL;
}

// Fills `lst11[0..n-1]` with each number from 0 to n - 1 exactly once, in random order; entries
// beyond n are not touched.
void card_match_draw(s32 n) {
  if (n > DRAWING) n = DRAWING;
  // -1 marks a free entry; it cannot be mistaken for a deck, as those start at 0.
  for (s32 i = 0; i < n; ++i) lst11[i] = -1;
  for (s32 k = 0; k < n; ++k) {
    // Drawn until a free entry comes up; the tries are bounded, and the
    // first free entry is taken after them.
    s32 d = -1;
    // For n = 20 at most 1280 tries are made per number, so an unlucky random sequence cannot hang
    // the frame.
    for (s32 tries = 0; tries < 64 * n && d < 0; ++tries) {
      const s32 r = draw_one() % n;
      if (lst11[r] == -1) d = r;
    }
    for (s32 i = 0; d < 0 && i < n; ++i)
      if (lst11[i] == -1) d = i;
    // `d` is always valid here: when number k is placed only k of the n entries are taken, so the
    // search above finds a free one.
    lst11[d] = k;
  }
}

void card_match_mode(CardGameState *state) {
  const u16 step = state->modeStep;
  // Counted before the mode runs. A wait set during this frame therefore loses its first frame on
  // the next call.
  if (resultTimer > 0) --resultTimer;
  switch (state->gameMode) {
    case CARD_MODE_EXHIBITION:
      zglFontDebugPrintf(84, 0, "Exhibition");
      exhibition(state);
      break;
    case CARD_MODE_TOURNAMENT:
      zglFontDebugPrintf(84, 0, "Tournament");
      tournament(state);
      break;
    default:
      zglFontDebugPrintf(84, 0, "2P Battle");
      two_player(state);
      break;
  }
  // Compared with the step at entry, so the log gets one line per change and not one per frame.
  if (state->modeStep != step) pc_log("cardgame: match step %u", state->modeStep);
}
