/*
 * Assembles think data into a zero-filled buffer of fixed size. Instructions, data words and text
 * all go through put, which writes at a cursor and moves it on; a label operand is written as 0
 * and noted, and bytes() fills it in at the end, so a script may name labels defined later. The
 * set builders place their tables by moving the cursor and then put it back, so the caller's code
 * goes on where it was.
 */
#include "support/think_asm.h"

#include <stdexcept>

namespace zt {

namespace {

// The instruction names by opcode.
const char *const kNames[99] = {
    "EXIT",          "GO",           "GOSUB",        "RETURN",
    "BRA",           "ONGO",         "ONGOSUB",      "RSET",
    "RINC",          "RDEC",         "RADD",         "RSUB",
    "RMUL",          "RDIV",         "RMOD",         "R_AND",
    "R_OR",          "R_XOR",        "R_NOT",        "R_NEG",
    "RRRND",         "RPUSH",        "RPOP",         "TBLGET",
    "TBLSET",        "RPUT",         "PRINT",        "MEMDUMP",
    "CMDPUTON",      "CMDPUTOFF",    "",             "",
    "MSGPOS",        "MSG",          "THINKSET",     "THINKSET2",
    "BOOST",         "STATCHK",      "LINECHK",      "UNITPARA_GET",
    "UNITPARA_SET",  "UNITTBL",      "UNIT_CREATE",  "UNIT_CHANGE",
    "ATKTBL",        "ATKSET",       "ATKTBL_SORT",  "ATKTBL_SORT_REV",
    "ATKTBL_SEARCH", "TECPARA_GET",  "MONSSETNO_GET", "PARTYSIZE_GET",
    "LIGHT_AMB",     "LIGHT_COL",    "LIGHT_DIR",    "CAM_REF_MODE",
    "CAM_CAM_MODE",  "CAM_PERS_MODE", "CAM_BANK_MODE", "CAM_REF_MOVE_MODE",
    "CAM_CAM_MOVE_MODE", "CAM_PERS_MOVE_MODE", "CAM_BANK_MOVE_MODE", "CAM_LOCK",
    "CAM_COPY",      "CAM_SET_POS",  "CAM_SET_ACT",  "CAM_SET_ACT2",
    "CAM_SET_ACT3",  "CAM_OFFS_POS", "CAM_OFFS_ANG", "CAM_MOVE",
    "CAM_SHAKE",     "CAM_CENTER_LENGTH", "CAM_UNIT_HEIGHT", "CAM_COORD_GET",
    "CAM_BANK",      "CAM_PERS",     "CAM_TBL_SET",  "CAM_MOVE_STOP",
    "EVENT",         "WAIT_EVENT",   "WAIT_CNT",     "WAIT_CAM_MOVE",
    "WAIT_MSG",      "VPAD_ENEBLE",  "VPAD_DISABLE", "VPAD_SET",
    "MAP_MULSET",    "HP_PER_GET",   "EVENT_SLOT_GET", "THINK_CAM_EVENT",
    "CF_ENCOUNT_GET", "CF_EVENT_GET", "THINKNO_GET", "STAT_GET",
    "STAT_SET",      "STAT_RESET",   "DEAD_TIME",
};

void put16(std::string &f, size_t at, uint16_t v) {
  // The buffer never grows; data that does not fit throws.
  if (at + 2 > f.size()) throw std::out_of_range("think data past its size");
  f[at] = (char)(v & 0xFF);
  f[at + 1] = (char)(v >> 8);
}

}  // namespace

// Bit 15 marks a register and bit 14 the indirect form: R(17) is 0x8011, RI(17) is 0xC011. A plain
// int operand is cut to 15 bits, so it can't be taken for either.
ThinkArg R(int n) { return {ThinkArg::WORD, (uint16_t)(0x8000 | n), ""}; }
ThinkArg RI(int n) { return {ThinkArg::WORD, (uint16_t)(0xC000 | n), ""}; }
// Keeps all 16 bits, where a plain -1 would become 0x7FFF.
ThinkArg W(uint16_t raw) { return {ThinkArg::WORD, raw, ""}; }
ThinkArg L(const std::string &label) { return {ThinkArg::LABEL, 0, label}; }
ThinkArg T(const std::string &text) { return {ThinkArg::TEXT, 0, text}; }

// The opcode is the name's place in the list; the two empty names at 30 and 31 keep MSGPOS at 32.
int think_opcode(const std::string &name) {
  for (int i = 0; i < 99; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

ThinkAsm &ThinkAsm::at(size_t offset) {
  at_ = offset;
  return *this;
}

ThinkAsm &ThinkAsm::label(const std::string &name) {
  // A name defined twice keeps its last offset, also for references made before it.
  labels_[name] = at_;
  return *this;
}

void ThinkAsm::put(const ThinkArg &a) {
  if (a.kind == ThinkArg::TEXT) {
    std::string t = a.name;
    t.push_back('\0');
    // With its zero "ab" takes 3 bytes and is padded to 4, while "abc" takes 4 as it is; words
    // after the text stay at even offsets.
    if (t.size() % 2) t.push_back('\0');
    // Checked first, because replace would otherwise lengthen the buffer.
    if (at_ + t.size() > bytes_.size()) throw std::out_of_range("think text past its size");
    bytes_.replace(at_, t.size(), t);
    at_ += t.size();
    return;
  }
  if (a.kind == ThinkArg::LABEL) refs_.push_back({at_, a.name});
  put16(bytes_, at_, a.word);
  at_ += 2;
}

ThinkAsm &ThinkAsm::op(const std::string &name, const std::vector<ThinkArg> &args) {
  const int code = think_opcode(name);
  if (code < 0) throw std::invalid_argument("no think instruction " + name);
  put(W((uint16_t)code));
  for (const ThinkArg &a : args) put(a);
  return *this;
}

ThinkAsm &ThinkAsm::data(const std::vector<ThinkArg> &words) {
  for (const ThinkArg &a : words) put(a);
  return *this;
}

ThinkAsm &ThinkAsm::space(size_t words) {
  for (size_t i = 0; i < words; ++i) put(W(0));
  return *this;
}

size_t ThinkAsm::offset(const std::string &label) const {
  auto it = labels_.find(label);
  if (it == labels_.end()) throw std::invalid_argument("no think label " + label);
  return it->second;
}

std::string ThinkAsm::bytes() const {
  // Works on a copy, so code can still be added and bytes() called again.
  std::string f = bytes_;
  for (const auto &r : refs_) put16(f, r.first, (uint16_t)offset(r.second));
  return f;
}

// The 0 that ends the table is not written but is the buffer's own fill, so the space after the
// last set must be unused. With the default places 23 sets fit before the lists: 0x10 + 230 =
// 0xF6.
void think_sets(ThinkAsm &a, const std::vector<ThinkSetDesc> &sets, size_t table, size_t lists) {
  const size_t keep = a.here();
  a.at(0).data({(int)table});
  for (size_t i = 0; i < sets.size(); ++i) {
    const ThinkSetDesc &s = sets[i];
    // An enemy takes 8 bytes, so a list has room for 16 before the next one starts.
    const size_t list = lists + 0x80 * i;
    auto script = [](const std::string &l) { return l.empty() ? ThinkArg(0) : L(l); };
    a.at(table + 10 * i).data({(int)list, s.map, script(s.init), script(s.turn_start), script(s.turn_end)});
    a.at(list);
    // W keeps the sign bit of a negative id or position.
    for (const ThinkEnemyDesc &e : s.enemies) a.data({W((uint16_t)e.id), W((uint16_t)e.pos), script(e.atk), script(e.dmg)});
  }
  a.at(keep);
}

void camera_sets(ThinkAsm &a, const std::vector<std::vector<std::pair<int, std::string>>> &sets,
                 const std::string &init, size_t table) {
  const size_t keep = a.here();
  a.at(0).data({(int)table, init.empty() ? ThinkArg(0) : L(init)});
  // The lists follow the table and its end word: two sets at 0x10 put the first list at 0x16.
  size_t at = table + 2 * (sets.size() + 1);
  for (size_t i = 0; i < sets.size(); ++i) {
    a.at(table + 2 * i).data({(int)at});
    a.at(at);
    for (const auto &e : sets[i]) a.data({e.first, L(e.second)});
    // A 0 in place of an event kind ends the list, and the next list starts right behind it: one
    // event from 0x16 puts it at 0x1C.
    a.data({0});
    at = a.here();
  }
  a.at(table + 2 * sets.size()).data({0});
  a.at(keep);
}

void think_first_attack_script(ThinkAsm &a, const std::string &label) {
  // Both names derive from the label, so several copies can share one assembler if their labels
  // differ.
  const std::string none = label + ".none", table = label + ".table";
  a.label(label)
      .op("ATKTBL", {R(0), L(table), 6})
      .op("BRA", {R(0), 0, 0, L(none)})
      .op("ATKSET", {L(table), 0})
      .op("THINKSET")
      .op("EXIT")
      .label(none)
      .op("RSET", {R(17), 0})
      .op("THINKSET")
      .op("EXIT")
      .label(table)
      .space(1 + 2 * 48);
}

}  // namespace zt
