#include "support/txd_table.h"

#include <cstdint>

namespace zt {

std::string txd_table(const std::vector<std::string> &texts) {
  std::string head, body;
  const uint32_t start = (uint32_t)(4 * texts.size());
  for (const std::string &t : texts) {
    const uint32_t at = start + (uint32_t)body.size();
    head.append((const char *)&at, 4);
    body += t;
    body += '\0';
  }
  return head + body;
}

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
  for (int i = 0; i < 10; ++i) t[17 + i] = std::string(GAME2_MENU_MEMBER_NAMES[i]) + " of the party";
  for (int i = 0; i < 6; ++i) t[410 + i] = std::string(GAME2_MENU_CARD_NAMES[i]) + ": open the page";
  for (int i = 0; i < 4; ++i) t[416 + i] = std::string(GAME2_MENU_COMMAND_NAMES[i]) + ": run the command";
  for (int i = 0; i < 10; ++i) t[378 + i] = "Configuration row " + std::to_string(i) + ".";
  t[391] = "The option is on.";
  for (int i = 0; i < 8; ++i) t[480 + i] = "Destination " + std::to_string(i + 1);
  return txd_table(500, t);
}

}  // namespace zt
