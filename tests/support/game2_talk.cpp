/*
 * Writes the assembly source of a scripted conversation for a stack machine and puts it on the
 * demo disc. Small helpers turn arguments and native calls into source text, which the opening and
 * the longer conversation join in playing order. The scene source takes that conversation in place
 * of its main thread's idle loop. The disc builder then assembles it into scene 7001's image and
 * adds the text library and the data files beside it.
 */
#include "support/game2_talk.h"

#include <stdexcept>

#include "support/iso.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#if defined(__i386__)
#include "support/korg_module.h"
#endif
#include "support/sb_asm.h"

namespace zt {

namespace {

// Library texts: 0 greeting, 1 question, 2 choices, 3 count, 4 shop, 5 and
// 6 the wares.
std::string text_arg(int i) { return " push " + std::to_string(sb_text_key(i)) + "\n push 3\n"; }
// An argument is two pushes, the value and then its kind: 1 for a number here, 3 for a library
// text in text_arg. So num_arg(5) pushes 5, then 1.
std::string num_arg(int v) { return " push " + std::to_string(v) + "\n push 1\n"; }
// `n` is the number of arguments, not of pushes, and must agree with `args`, since nothing here
// checks it. The native's result has to leave the stack either way: a negative `store` drops it,
// any other value names the global that stg writes it to.
std::string call(const std::string &sym, const std::string &args, int n, int store = -1) {
  return args + " push " + std::to_string(n) + "\n native " + sym + "\n" +
         (store < 0 ? " drop\n" : " push " + std::to_string(store) + "\n stg\n");
}

// Globals: 1 the choice, 2 the number, 3 the shop's answer; 10-11 the
// wares' keys, 12-13 their costs.
constexpr int WARES_AT = 10, COSTS_AT = 12;

// The flags are set ahead of the label "talk", so the opening's wait loop, which jumps back to
// that label, does not set them again on each pass. The closing loop keeps the thread yielding
// once the shop's answer is stored.
std::string conversation() {
  std::string s = call("setflag", num_arg(G2_TALK_PATH_COMMAND_FLAG) + num_arg(1) + num_arg(1), 3) +
                  call("setflag", num_arg(G2_TALK_TREASURE_COMMAND_FLAG) + num_arg(1) + num_arg(1), 3) +
                  game2_talk_opening(0, 1, -1);
  s += call("smsg", text_arg(3), 1);
  s += call("slotopen", num_arg(G2_TALK_ENTRY_START) + num_arg(G2_TALK_ENTRY_DIGITS), 2);
  s += call("slotget", "", 0, 2);
  s += call("smsg", text_arg(4), 1);
  // The shop is given the numbers of the first globals, 10 and 12, not the keys and costs
  // themselves. The scene source's head fills those globals.
  s += call("dept", num_arg(WARES_AT) + num_arg(COSTS_AT) + num_arg(0) + num_arg(0), 4);
  s += call("deptget", "", 0, 3);
  s += "talk_idle:\n yield\n jmp talk_idle\n";
  return s;
}

}  // namespace

std::string game2_talk_imports() {
  return ".import smsg talk smsg\n.import wait talk wait\n.import setq g2path setQuestFlag\n"
         ".import additem talk menuAddItem\n.import result talk menuGetResult\n";
}

// With `busy` given, the global becomes 1 at SELECT, and the settle loop adds 1 after each yield
// until it is greater than 30. That is 30 yields, from 1 to 31, before it is cleared to 0. The
// labels are fixed names, so a source can hold this opening only once.
std::string game2_talk_opening(int texts, int choice, int busy) {
  auto store = [busy](int v) {
    return busy < 0 ? std::string() : " push " + std::to_string(v) + "\n push " + std::to_string(busy) + "\n stg\n";
  };
  // The three pushes are the argument 1, its kind 1 and the count 1. The result is masked with
  // 256, SELECT's bit; while it is clear the thread yields and asks again.
  std::string s = "talk:\n push 1\n push 1\n push 1\n native pad\n push 256\n and\n jnz talk_go\n yield\n jmp talk\n"
                  "talk_go:\n" + store(1);
  s += call("smsg", text_arg(texts), 1);
  s += call("wait", "", 0);
  s += call("setq", num_arg(G2_TALK_QUEST) + num_arg(1), 2);
  s += call("smsg", text_arg(texts + 1), 1);
  s += call("additem", num_arg(0) + text_arg(texts + 2), 2);
  s += call("result", num_arg(0), 1, choice);
  // Still busy for 30 frames more (the count goes on from 1): the choosing
  // press is let go of before the scene's own steps count presses again.
  if (busy >= 0)
    s += "talk_settle:\n yield\n pushg " + std::to_string(busy) + "\n push 1\n add\n push " + std::to_string(busy) +
         "\n stg\n pushg " + std::to_string(busy) + "\n push 30\n gt\n jz talk_settle\n" + store(0);
  return s;
}

// A text's place in this list is the number text_arg and the scene's globals use for it, so moving
// an entry means changing those numbers too.
std::vector<std::string> game2_talk_texts() {
  return {G2_TALK_GREETING, G2_TALK_QUESTION, G2_TALK_CHOICES, G2_TALK_COUNT, G2_TALK_SHOP, G2_TALK_WARES[0],
          G2_TALK_WARES[1]};
}

std::string game2_talk_scene_source() {
  // A scene of the fixed view (not 7001's player and steps): its main
  // thread's idle loop becomes the conversation.
  std::string src = game2_scene_image_source(7002, 7003, G2_MAP);
  // This must match the generated scene source to the character, or the search fails and the
  // function throws.
  const std::string idle = "main:\n yield\n jmp main\n";
  const size_t at = src.find(idle);
  if (at == std::string::npos) throw std::runtime_error("game2_talk_scene_source: no idle loop in the scene source");
  // The label and one yield stay, so jumps to "main" still have a target; the jump back is what
  // goes, letting the thread run on into the conversation.
  src.replace(at, idle.size(), "main:\n yield\n" + conversation());
  std::string head =
      ".import pad samp padRead\n" + game2_talk_imports() +
      ".import slotopen talk slotWinOpen\n.import slotget talk slotWinGetResult\n"
      ".import dept talk menuDeptQuest\n.import deptget talk menuDeptGetResult\n"
      ".import setflag runtime setFlag\n.globals 64\n";
  // Each ware's key and cost sit at the same step from their bases: global 10 holds the key of
  // text 5 (Rope) and global 12 its cost, 30.
  head += ".global " + std::to_string(WARES_AT) + " " + std::to_string(sb_text_key(5)) + "\n";
  head += ".global " + std::to_string(WARES_AT + 1) + " " + std::to_string(sb_text_key(6)) + "\n";
  head += ".global " + std::to_string(COSTS_AT) + " " + std::to_string(G2_TALK_COSTS[0]) + "\n";
  head += ".global " + std::to_string(COSTS_AT + 1) + " " + std::to_string(G2_TALK_COSTS[1]) + "\n";
  return head + src;
}

namespace {

// A tagged text: each field's tag, a colon and its text in quotes.
std::string tagged(const std::vector<std::pair<std::string, std::string>> &fields) {
  // Texts are written as they are, with no escaping, so a quote inside one would close its field
  // early.
  std::string s;
  for (const auto &[tag, text] : fields) s += tag + ":\"" + text + "\"\r\n";
  return s;
}

}  // namespace

#if defined(__i386__)
GameDisc game2_talk_disc(bool portrait) {
  GameDisc d = game2_disc_with_sound(1);
  const std::string folder = std::string(G2_FIELD_INFO_FOLDER) + "\\";
  std::vector<Game2File> info = {
      {folder + "QuestMes.txt", tagged({{"Subject", G2_QUEST_SUBJECT},
                                         {"Locate", G2_QUEST_LOCATION},
                                         {"Client", G2_QUEST_CLIENT},
                                         {"MesIPG", G2_QUEST_IN_PROGRESS},
                                         {"MesSCD", "The lamp is lit again."},
                                         {"MesFLD", "The lamp was not found."},
                                         {"OvakSCD", "Mira thanks you."},
                                         {"OvakFLD", "Mira waits on."}})},
      {folder + "Citizen.txt",
       tagged({{"Name", "Mira"}, {"Sex", "F"}, {"Age", "31"}, {"Hobby", "Lamps"}, {"Profile", "Keeps the quay."}})},
      {folder + "img\\citizen\\ctz_alpha.ztx", pattern(256, 951)},
      {folder + "Treasure.txt", tagged({{"Item", "Brass Lamp"}, {"Locate", "Old Harbour"}, {"Expl", "A keeper's lamp."}})},
      {folder + "img\\item\\item00.ztx", pattern(256, 956)},
      {folder + "img\\item\\item_alpha.ztx", pattern(256, 957)},
      {folder + "img\\door\\doorimg.dat", pattern(256, 958)},
      {folder + "img\\door\\door_alpha.ztx", pattern(256, 959)},
      // The citizen model's files: the page asks that they are there.
      {"model\\char\\citizen\\ovak00.pxy", pattern(256, 952)},
      {"model\\char\\citizen\\ovak00.txy", pattern(256, 953)},
      {"model\\char\\citizen\\ovak00.zhr", pattern(256, 954)},
      {"motion\\ovak00.zap", pattern(256, 955)},
  };
  if (portrait) info.push_back({folder + "img\\citizen\\c01.ztx", pattern(256, 950)});
  for (ArcFile &f : game2_file_entries(info)) d.archives[0].second.push_back(std::move(f));
  // The row naming the field-info folder is added after those already in the rows file. The flag
  // tells a disc without that file from one that was changed.
  bool rows = false;
  for (IsoFile &f : d.extra)
    if (f.path == "ZORVTEST.TBL") f.data += "folder 4 " + folder + "\n", rows = true;
  if (!rows) throw std::runtime_error("game2_talk_disc: the demo disc has no rows file");
  const std::vector<uint8_t> image = sb_assemble(game2_talk_scene_source()).bytes;
  const std::vector<uint8_t> lib = sb_library(game2_talk_texts());
  bool placed = false;
  // Image and library are replaced together because the script holds only text keys, and the words
  // behind them come from the library.
  for (ArcFile &f : d.archives[0].second) {
    if (f.path == "cf/sc7001.sb") f.data.assign(image.begin(), image.end()), placed = true;
    if (f.path == "cf/en/sc7001.sbl") f.data.assign(lib.begin(), lib.end());
  }
  if (!placed) throw std::runtime_error("game2_talk_disc: the demo disc has no cf/sc7001.sb");
  return d;
}
#endif

}  // namespace zt
