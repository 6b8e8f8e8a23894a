// An assembler of think data for tests: instructions by their names with
// immediate, register, label and inline-text operands, data words, labels
// resolved to byte offsets; the monster-set table of a think file and the
// camera sets of an arena's camera data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zt {

// An operand or data word.
struct ThinkArg {
  enum Kind { WORD, LABEL, TEXT } kind = WORD;
  uint16_t word = 0;
  std::string name;  // a label, or the text
  ThinkArg(int immediate) : word((uint16_t)(immediate & 0x7FFF)) {}
  ThinkArg(Kind k, uint16_t w, std::string n) : kind(k), word(w), name(std::move(n)) {}
};
// Register n; register n holding the data offset of the operand.
ThinkArg R(int n);
ThinkArg RI(int n);
// A raw word, a label's offset, inline text (zero-terminated, padded even).
ThinkArg W(uint16_t raw);
ThinkArg L(const std::string &label);
ThinkArg T(const std::string &text);

// The opcode of an instruction name, -1 for none.
int think_opcode(const std::string &name);

class ThinkAsm {
 public:
  explicit ThinkAsm(size_t size = 16384) : bytes_(size, '\0') {}
  // Goes on at this byte offset.
  ThinkAsm &at(size_t offset);
  ThinkAsm &label(const std::string &name);
  // An instruction; throws on an unknown name.
  ThinkAsm &op(const std::string &name, const std::vector<ThinkArg> &args = {});
  ThinkAsm &data(const std::vector<ThinkArg> &words);
  ThinkAsm &space(size_t words);
  size_t here() const { return at_; }
  size_t offset(const std::string &label) const;
  // The data with every label reference filled in.
  std::string bytes() const;

 private:
  void put(const ThinkArg &a);
  std::string bytes_;
  size_t at_ = 0;
  std::map<std::string, size_t> labels_;
  std::vector<std::pair<size_t, std::string>> refs_;
};

// Monster sets: each enemy {id, position, attack and damage script labels};
// a set's map word and its script labels ("" none).
struct ThinkEnemyDesc {
  int16_t id, pos;
  std::string atk, dmg;
};
struct ThinkSetDesc {
  std::vector<ThinkEnemyDesc> enemies;
  int map = 0;
  std::string init = "", turn_start = "", turn_end = "";
};
// Word 0, then at `table` the set table (ten bytes a set, ended by 0) and
// from `lists` each set's enemy list, 0x80 bytes apart.
void think_sets(ThinkAsm &a, const std::vector<ThinkSetDesc> &sets, size_t table = 0x10, size_t lists = 0x100);

// Camera data: word 0 the set table (at `table`), word 1 the initialisation
// script label ("" none); each set a list of {event kind, script label}.
void camera_sets(ThinkAsm &a, const std::vector<std::vector<std::pair<int, std::string>>> &sets,
                 const std::string &init, size_t table = 0x10);

// The attack script every enemy of the fixture think files runs: the first
// entry of its attack table over its six technique slots, or only its turn
// end when none is usable; labelled `label`, its table after it.
void think_first_attack_script(ThinkAsm &a, const std::string &label);

}  // namespace zt
