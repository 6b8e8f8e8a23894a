/*
 * Builds text tables in memory, as an array of offsets followed by the zero-ended texts, and fills
 * two of them with fixture texts. The form that takes a map spreads its numbered texts over a full
 * list and hands that to the form that takes a vector, which does the layout. The main menu goes
 * through the map because its entry numbers are sparse; the tutorial is a plain list in script
 * order. The name arrays are shared with callers, so a test can compare what a page shows with the
 * same strings the table was built from.
 */
#include "support/txd_table.h"

#include <cstdint>

namespace zt {

std::string txd_table(const std::vector<std::string> &texts) {
  std::string head, body;
  // The first text lies just behind the offsets. With the texts "ab" and "c" the start is 8, so
  // the offsets are 8 and 11, the second allowing for the zero after "ab".
  const uint32_t start = (uint32_t)(4 * texts.size());
  for (const std::string &t : texts) {
    const uint32_t at = start + (uint32_t)body.size();
    // The four bytes are copied as the host holds them, so the file has the host's byte order.
    head.append((const char *)&at, 4);
    body += t;
    body += '\0';
  }
  return head + body;
}

// Numbers outside 0 to count - 1 are dropped. An entry without a text still gets its own offset
// and a single zero byte, so a reader can follow any entry number below count.
std::string txd_table(size_t count, const std::map<int, std::string> &texts) {
  std::vector<std::string> all(count);
  for (const auto &[n, t] : texts)
    if (n >= 0 && (size_t)n < count) all[(size_t)n] = t;
  return txd_table(all);
}

const char *const GAME2_MENU_CARD_NAMES[6] = {"Items", "Ether", "Skills", "Tech", "Equip", "Party"};
const char *const GAME2_MENU_COMMAND_NAMES[4] = {"Map", "Quest", "Treasure", "Config"};
const char *const GAME2_MENU_MEMBER_NAMES[10] = {"Arlen", "Brisa",  "Corvin",   "Dalia",   "Emeric",
                                                 "Fenna", "Galen",  "Ironback", "Juniper", "Kestrel"};

const char *const GAME2_MENU_CLASS_NAMES[4] = {"Novice", "Adept", "Expert", "Master"};

// Each script line is an entry of its own, comments and commands included, so the order of this
// list is the order in which a reader meets them.
std::string game2_tutorial_txd() {
  return txd_table({
      "# The skill board, shown on a sample board",
      "*",
      "Slots open with class points.",
      "%w",
      "%a1",
      "%k",
      "%f1",
      "%c2",
      "%g1",
      "%f2",
      "%c0",
      "%g0",
      "%m2",
      "%t03",
      "%m0",
      "%l0",
      "%j02",
      "%q never run",
      "*",
      "Entries cost skill points.",
      "%c+",
      "%g0",
      "%a",
      "%l0",
      "%P",
      "%e",
  });
}

std::string game2_main_menu_txd() {
  std::map<int, std::string> t = {
      {69, "Yes"}, {70, "No"},
      {73, "A vehicle has no copilot."}, {74, "Seat one before leaving."},
      {400, "Nothing to say about this."}, {402, "Items: use one on a member."},
      {403, "Choose a member."}, {411, "No ether learned yet."}, {413, "Techniques of the member."},
      {420, "Key items the party holds."}, {424, "Weapons."}, {425, "Armour."}, {426, "Helmets."},
      {427, "Accessories."}, {428, "Front row."}, {429, "Reserves."}, {431, "Vehicles."}, {432, "Copilots."},
      {433, "Equip: the copilots' accessories."}, {434, "Accessories of the copilot."}, {435, "The skill board."},
      {436, "A class above the member's."}, {437, "Skills to learn."},
  };
  for (int i = 0; i < 10; ++i) t[i] = GAME2_MENU_MEMBER_NAMES[i];
  // Entries 17 to 26 are the members' descriptions, in the same order as the names at 0 to 9.
  for (int i = 0; i < 10; ++i) t[17 + i] = std::string(GAME2_MENU_MEMBER_NAMES[i]) + " of the party";
  for (int i = 0; i < 6; ++i) t[410 + i] = std::string(GAME2_MENU_CARD_NAMES[i]) + ": open the page";
  for (int i = 0; i < 4; ++i) t[416 + i] = std::string(GAME2_MENU_COMMAND_NAMES[i]) + ": run the command";
  // Rows 0 to 9 land on entries 378 to 387.
  for (int i = 0; i < 10; ++i) t[378 + i] = "Configuration row " + std::to_string(i) + ".";
  t[391] = "The option is on.";
  // The skill board's classes, slots and prompts.
  for (int i = 0; i < 4; ++i) t[54 + i] = GAME2_MENU_CLASS_NAMES[i];
  // Entries count from 0 but the labels from 1: "Slot 1" is entry 58 and "Slot 8" is entry 65,
  // just below the prompt at 66.
  for (int i = 0; i < 8; ++i) t[58 + i] = "Slot " + std::to_string(i + 1);
  t[66] = "Open for";
  t[67] = "Take for";
  t[68] = "Go ahead?";
  t[71] = "complete.";
  t[72] = "now open.";
  t[75] = "Reward";
  t[76] = "C.Pt";
  // "Destination 1" is entry 480 and "Destination 8" is entry 487.
  for (int i = 0; i < 8; ++i) t[480 + i] = "Destination " + std::to_string(i + 1);
  // The save, load and configuration screens' texts ("##" takes the port's digit).
  const std::map<int, std::string> files = {
      {201, "Clear data found once more."}, {203, "Clear data already counted."},
      {206, "Look for clear data of the first game?"}, {207, "It brings starting bonuses."},
      {209, "No clear data was found."}, {212, "Bonuses will be given."}, {213, "A first game record was found."},
      {214, "Start with these settings?"}, {215, "Clear data was found."}, {218, "Checking the card in slot ##."},
      {219, "Do not remove the card."}, {220, "No card in slot 1."}, {221, "Slot 1 holds an unformatted card."},
      {222, "No card in slot 2."}, {223, "Slot 2 holds an unformatted card."}, {224, "Press circle."},
      {226, "Confirm"}, {227, "Back"}, {344, "Sound"}, {346, "Captions"}, {349, "Movies"}, {357, "Mono"},
      {358, "Stereo"}, {359, "Surround"}, {363, "Plain movies"}, {364, "Wide movies"}, {365, "Captions off"},
      {366, "Captions on"}, {512, "Save"}, {513, "Load"}, {514, "Memory Card 1"}, {515, "Memory Card 2"},
      {520, "Yes"}, {521, "No"}, {522, "Are you sure?"}, {523, "Format this card?"}, {525, "Leave without saving?"},
      {527, "Reading"}, {528, "New save"}, {529, "Empty"}, {531, "Choose a card to save to."},
      {532, "Choose where to load from."}, {533, "Choose a slot to save to."}, {534, "Choose a save to load."},
      {535, "Overwrite this save?"}, {536, "Load this save?"}, {539, "Formatting the card in slot ##."},
      {540, "Keep"}, {541, "The card in slot ## could not be formatted."}, {543, "No memory card in slot ##."},
      {544, "Checking the card in slot ##."}, {546, "The card in slot ## is not formatted."},
      {547, "Not enough room on the card in slot ##."}, {548, "Save into this empty slot?"},
      {549, "Saving to the card in slot ##."}, {551, "Saving failed on the card in slot ##."},
      {553, "The card in slot ## is not formatted."}, {557, "Loading from the card in slot ##."},
      {558, "Loaded."}, {559, "Loading failed on the card in slot ##."}, {565, "Nothing to choose there."},
      {566, "CLEAR"}, {568, "BROKEN DATA"},
  };
  // insert leaves an existing key as it is, so a number also set above would keep its earlier
  // text. The two sets share no number now; keep it so when adding entries.
  for (const auto &f : files) t.insert(f);
  // The highest number used is 568, so 600 entries hold them all and the first text starts at byte
  // 2400. A text numbered 600 or more would be dropped without a message.
  return txd_table(600, t);
}

}  // namespace zt
