// The card game's disc files for tests: card.dat with its records and texts
// (and broken variants), CARDGRAP.BIN, plate models and pictures of the
// title, the message window, the menu cards and the backgrounds, the
// "Minicard" effect bank and the music, as archive entries under "data\".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"

namespace zt {

// One card of a fixture card.dat; an empty text gets offset 0.
struct CardFileCard {
  uint8_t kind = 1;
  uint8_t typeFlags = 1;
  uint8_t need[4] = {};
  uint8_t offer[4] = {};
  uint8_t cost = 1, setPoints = 1, hp = 5, attackType = 1, atk = 3, interval = 1, rarity = 'C', identity = 0;
  std::string listName = "Card", title, body;
};

struct CardDat {
  std::vector<CardFileCard> cards;
  std::string id = "CardData1.10";  // 12 bytes are written
  int count = -1;                   // the head's count; -1: the number of cards
  size_t cut = 0;                   // non-zero: the file ends after this many bytes
  // Words written over the file last: {byte offset, value}.
  std::vector<std::pair<size_t, uint32_t>> pokes;
};

// n cards: card k of kind 1, 2 or 4 in turn, named "Card k", titled
// "Title k", described "Body k".
CardDat card_dat_cards(int n);
std::string card_dat_file(const CardDat &d);
// Byte offset of card k's record in card.dat.
inline size_t card_dat_record(int k) { return 16 + 36 * (size_t)k; }

// A flat plate of one colour (0..255, alpha 128 opaque) from (x0, y0) to
// (x1, y1) at depth z in its own space, drawn by the renderer's test
// microprograms; a small ZTX picture.
std::string card_plate_file(float x0, float y0, float x1, float y1, float z, const float rgba[4]);
std::string card_picture_file();

// The plates' colours (background n adds n - 1 to the red).
extern const float CARD_FIXTURE_TITLE_RGBA[4];
extern const float CARD_FIXTURE_BG_RGBA[4];
extern const float CARD_FIXTURE_MENU_RGBA[4];
extern const float CARD_FIXTURE_WINDOW_RGBA[4];

struct CardFiles {
  CardDat dat = card_dat_cards(150);
  bool dat_present = true;
  bool graphics = true;  // CARDGRAP.BIN
  std::vector<ArcFile> extra;  // more entries, or replacements of the ones above by path
};

// The default files with one change, for tables of cases.
template <class Change>
CardFiles card_files_with(Change change) {
  CardFiles f;
  change(f);
  return f;
}

// deckdata.dat: 48 CPU decks named "Deck n", each of `ids` (at most 40,
// the rest 255, which no card table holds) with move type 0 and type
// thresholds never met.
std::string card_cpu_deck_file(const std::vector<uint8_t> &ids);
constexpr const char *CARD_CPU_DECK_PATH = "carddata/deckdata/deckdata.dat";

// Archive entries (paths under "data\"): card.dat, CARDGRAP.BIN, the title
// picture, window, menu cards and theme pictures, BG1 to BG6, the effect
// bank, the title music, BATTLE1 and JINGLE1.
std::vector<ArcFile> card_files(const CardFiles &o = {});
// A game disc holding them in its first archive.
GameDisc card_game_disc(const CardFiles &o = {});

// The match's effect files (paths under "data\"): effect0.lex and
// effect1.lex as plates of `rgba` one unit wide, and each animation file as
// `frames` small ZTX pictures, one at every multiple of its frame size
// (-1: as many frames as the game shows of it), the file ending with the
// last one.
std::vector<ArcFile> card_effect_files(const float rgba[4], int frames = -1);

}  // namespace zt
