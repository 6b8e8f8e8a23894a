// The model and map name tables as the game knows them, and what turns ids
// and keys into names. Names only the release disc's program holds (the
// characters, townspeople and weapons, the face lists, the motion rows,
// most map names) are not in the tables: such a model takes its kind's
// dummy, a map with no name its dummy files.
#include "game1/stage/model_id.h"

#include <cstdio>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// A group with numbered names, one with a list, one the table does not know.
constexpr ResModelGroup numbered(const char *key, u16 first, u16 count, const char *path, u8 digits = 3) {
  return {key, nullptr, first, count, digits, path};
}
constexpr ResModelGroup listed(const char *key, const char *const *names, const char *path) {
  return {key, names, 0, 0, 0, path};
}
constexpr ResModelGroup unknown(const char *key, u16 count, const char *path) {
  // With neither names nor digits, group_known turns the group down; the count still bounds
  // positions, except that 0 lets any position through to the dummy.
  return {key, nullptr, 0, count, 0, path};
}
// The null key is what ends a group list; an empty key is a real group that matches without using
// up any text.
constexpr ResModelGroup kEnd = {nullptr, nullptr, 0, 0, 0, nullptr};

// Characters and townspeople; a key always finds kind 0.
const ResModelGroup CID[] = {
    unknown("", 53, "pc\\"),  unknown("", 88, "npc\\"), unknown("", 31, "ppl\\"),  unknown("", 28, "ppl\\"),
    unknown("", 16, "ppl\\"), unknown("", 9, "ppl\\"),  unknown("", 80, "citi\\"), kEnd,
};

// Positions follow the order here, so an insertion would shift the ids after it. "RID_AG_01_CV,"
// first meets "_01", fails there because '_' does not end a key, and goes on to "_01_cv" at index
// 5: id 0x2106.
const char *const kAgNames[] = {"_01",     "_02",    "_03",    "_04", "_05", "_01_cv", "_01_ho",
                                "_01_ho2", "_02_ho", "_06",    "_07", "_08", "_09",    nullptr};
const ResModelGroup RID[] = {
    numbered("vx_", 1, 6, "vx\\vx_", 2),
    listed("ag", kAgNames, "ag\\ag"),
    unknown("", 10, "etc\\"),
    kEnd,
};

// Six members' weapon groups, the robots', the enemies' and one more member's.
const ResModelGroup WID[] = {
    unknown("", 0, nullptr), unknown("", 0, nullptr), unknown("", 0, nullptr), unknown("", 0, nullptr),
    unknown("", 0, nullptr), unknown("", 0, nullptr), unknown("", 49, nullptr), unknown("", 11, nullptr),
    unknown("", 0, nullptr), kEnd,
};

// The number in a name is not its position: "301" stands at index 25, so "EID_ZOVU_301" gives
// 0x401A.
const char *const kZovuNames[] = {
    "001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "011", "012", "013", "014",
    "015", "016", "017", "018", "019", "020", "021", "022", "023", "024", "025", "301", "302", "303",
    "304", "305", "306", "307", "308", "309", "310", "311", "312", "313", "314", "315", "316", "317",
    "318", "319", "320", "321", "322", "323", "324", "325", "",    "",    "",    "",    "114", nullptr,
};
// Sixteen groups, all that the four group bits can address. The six groups with key "_" share
// names and files; a key finds the first of them, the others are reached by id only.
const ResModelGroup EID[] = {
    listed("zovu_", kZovuNames, "zovu\\zovu_"),
    numbered("utma_", 1, 14, "utma\\utma_"),
    numbered("utre_", 1, 6, "utre\\utre_"),
    numbered("utso_", 1, 7, "utso\\utso_"),
    numbered("utro_", 1, 7, "utro\\utro_"),
    numbered("fema_", 1, 6, "fema\\fema_"),
    numbered("fero_", 1, 1, "fero\\fero_"),
    numbered("feso_", 1, 4, "feso\\feso_"),
    numbered("fere_", 1, 3, "fere\\fere_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("_", 1, 3, "zovu\\zovu_"),
    numbered("boss_", 1, 33, "boss\\boss_"),
    kEnd,
};

// Numbers start at 0 but positions at 1, so "MID_000" is id 0x5001 and names
// "data\obj\mobj000\mobj_000".
const ResModelGroup MID[] = {numbered("", 0, 181, "mobj000\\mobj_"), kEnd};
const ResModelGroup AID[] = {numbered("", 1, 127, "aobj000\\acc_"), kEnd};

// Where two neighbouring groups share a key, search_key returns the lower group.
const ResModelGroup MOBJ[] = {
    numbered("mu_", 1, 130, "muobj\\MU_"),   numbered("muw_", 1, 20, "muwobj\\muw_"),
    numbered("tre_", 1, 10, "treobj\\tre_"), numbered("tre_", 1, 10, "treobj\\tre_"),
    numbered("mux_", 1, 10, "muxobj\\mux_"), numbered("mux_", 1, 10, "muxobj\\mux_"),
    numbered("muf_", 1, 10, "mufobj\\muf_"), numbered("muf_", 1, 10, "mufobj\\muf_"),
    numbered("mus_", 1, 10, "musobj\\mus_"), kEnd,
};

// Face redirections {list, count, group code}: none are known, so every
// face is its own.
struct FaceRow {
  // Indexed by the id's low byte; a 0 entry means the model keeps its own face.
  const s16 *list;
  s32 count;
  u32 group;
};
const FaceRow faceTbl[] = {{nullptr, 0, 0}};

// The thirty motion rows are not known.
const ResMotionRow cfMtnList[] = {{nullptr, {0}}};

// Map names: twenty groups {names, count}; only the first of group 1 is known.
struct MapGroup {
  const char *const *names;  // null: none known
  s32 count;
};
// The other 31 entries are null, so users must test each entry as well as the list.
const char *const kMapGroup1[32] = {"MC_ELS01"};
// The counts bound the ids even where no name is known: group 18 holds 22 maps, which makes 1821
// the highest id.
const MapGroup maptbl[20] = {
    {nullptr, 58}, {kMapGroup1, 32}, {nullptr, 0},  {nullptr, 1},  {nullptr, 2},  {nullptr, 8},  {nullptr, 2},
    {nullptr, 48}, {nullptr, 19},    {nullptr, 19}, {nullptr, 1},  {nullptr, 9},  {nullptr, 41}, {nullptr, 24},
    {nullptr, 25}, {nullptr, 12},    {nullptr, 7},  {nullptr, 14}, {nullptr, 22}, {nullptr, 0},
};

struct NameState {
  const ResMotionRow *motion = cfMtnList;
  u8 dummy_said[8][16];  // kind and group whose names are not known, said once
};
NameState ns;

// Only the key is raised to upper case, so lower-case text never matches a letter.
bool upper_is(char text, char key) { return text == (key >= 'a' && key <= 'z' ? key - 32 : key); }
// The terminating zero is not among the ends: a key that runs up to the end of the string is not
// found.
bool key_end(char c) { return c == ',' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The text after `prefix` when it starts the text (upper case), else null.
const char *after_prefix(const char *text, const char *prefix) {
  for (; *prefix; ++prefix, ++text)
    if (!upper_is(*text, *prefix)) return nullptr;
  return text;
}

bool group_known(const ResModelGroup &g) { return g.names || g.digits; }

// An unknown group reports the count it was given, so a size above 0 does not mean that names
// exist.
s32 group_size(const ResModelGroup &g) {
  if (!g.names) return g.count;
  s32 n = 0;
  while (g.names[n]) ++n;
  return n;
}

// Name `index` (from 0) of a known group, at most 15 characters.
void group_name(const ResModelGroup &g, s32 index, char out[16]) {
  // The index must be below group_size; nothing here checks it.
  if (g.names)
    snprintf(out, 16, "%s", g.names[index]);
  else if (g.digits == 2)
    snprintf(out, 16, "%02u", (unsigned)(g.first + index) % 100);
  else
    snprintf(out, 16, "%03u", (unsigned)(g.first + index) % 1000);
}

// The key part of a name: '+' dropped, up to a ','.
size_t key_part(const char *name, const char **start) {
  if (*name == '+') ++name;
  *start = name;
  // "+ab,cd" has the key "ab", and body_part gives "cd" for its file name.
  const char *comma = strchr(name, ',');
  return comma ? (size_t)(comma - name) : strlen(name);
}

// The body part: the whole name, or what follows the ',' of a '+' name.
const char *body_part(const char *name) {
  // Without a '+' a comma does not split the name here: "ab,cd" stays whole, although its key is
  // "ab".
  if (*name != '+') return name;
  const char *comma = strchr(name, ',');
  return comma ? comma + 1 : name + 1;
}

s32 refuse_name(char *buffer, u32 id, const char *why) {
  // The empty buffer is the sign of failure. The returned 0 is not, since RES_GetMdlFileName also
  // gives 0 for a test folder name.
  buffer[0] = '\0';
  pc_log("res: model 0x%x: %s", id, why);
  return 0;
}

s32 dummy_name(char *buffer, const ResModelKind &k, bool face, u32 id) {
  snprintf(buffer, MODEL_NAME_BYTES, "data\\%sdummy%s", k.folder, face ? "_face" : "");
  return (s32)id;
}

}  // namespace

extern "C" {

// The row number is the id's kind, so the order is fixed. Three kind bits reach rows 0 to 7; the
// null row only ends the walk in search_key.
const ResModelKind model[9] = {
    {"cid_", CID, "char\\"}, {"cid_", CID, "char\\"}, {"rid_", RID, "robo\\"}, {"wid_", WID, "weapon\\"},
    {"eid_", EID, "enemy\\"}, {"mid_", MID, "obj\\"},  {"aid_", AID, "obj\\"},  {"", MOBJ, "obj\\"},
    {nullptr, nullptr, nullptr},
};
u8 ModelPath;

const char *search_key(const char *text, const ResModelKind *kinds, s32 *result) {
  *result = 0;
  if (!text || !kinds) return text;
  for (s32 k = 0; kinds[k].key; ++k) {
    const char *t = after_prefix(text, kinds[k].key);
    if (!t) continue;
    for (s32 g = 0; kinds[k].groups[g].key; ++g) {
      const ResModelGroup &group = kinds[k].groups[g];
      const char *n = after_prefix(t, group.key);
      // Unknown groups have empty keys that match any text, so they must be passed over before
      // their names are asked for.
      if (!n || !group_known(group)) continue;
      const s32 size = group_size(group);
      // The position i + 1 has to fit in the id's low byte, hence at most 255 names.
      for (s32 i = 0; i < size && i < 255; ++i) {
        char buf[16];
        const char *name = buf;
        size_t len;
        if (group.names) {
          len = key_part(group.names[i], &name);
        } else {
          group_name(group, i, buf);
          len = strlen(buf);
        }
        size_t j = 0;
        while (j < len && upper_is(n[j], name[j])) ++j;
        // The length test comes first, so n[len] is read only after everything before it has
        // matched. This also makes "EID_ZOVU_0031" fail on "003".
        if (j == len && key_end(n[len])) {
          *result = k * 0x1000 + g * 0x100 + i + 1;
          // Points at the character that ended the key, which the caller still has to step over.
          return n + len;
        }
      }
    }
  }
  return text;
}

// Splits the id into kind, group and position and joins folder, group path and name. 0x4003 is
// kind 4, group 0, position 3: "data\enemy\zovu\zovu_003"; 0x14003 gives the same with "_face"
// behind it.
s32 RES_GetMdlFileNameSub(char *buffer, u32 id) {
  if (!buffer) return 0;
  const bool face = id >= MODEL_FACE && id < 2 * MODEL_FACE;
  const u32 m = face ? (u32)convert_face(id) : id & 0xFFFFu;
  const u32 kind = (m >> 12) & 7, group = (m >> 8) & 15, position = m & 0xFF;
  const ResModelKind &k = model[kind];
  // Comes before the group check, so position 0 gets the dummy even when the group does not exist.
  if (position == 0) return dummy_name(buffer, k, face, m);
  s32 groups = 0;
  while (k.groups[groups].key) ++groups;
  if ((s32)group >= groups) return refuse_name(buffer, id, "no such group");
  const ResModelGroup &g = k.groups[group];
  const s32 size = group_size(g);
  if (size > 0 && (s32)position > size) return refuse_name(buffer, id, "past the group's names");
  if (!group_known(g)) {
    // Logged once for each kind and group, as a scene may ask for many such models.
    if (!ns.dummy_said[kind][group]) {
      ns.dummy_said[kind][group] = 1;
      pc_log("res: the names of model group 0x%x are not known: its kind's dummy", m & 0xFF00);
    }
    return dummy_name(buffer, k, face, m);
  }
  char numbered_name[16];
  const char *entry = numbered_name;
  if (g.names)
    entry = g.names[position - 1];
  else
    group_name(g, (s32)position - 1, numbered_name);
  int n;
  if (face) {
    const char *key;
    // Face files are named by the key part, whereas the model's own files below use the body part.
    const size_t len = key_part(entry, &key);
    n = snprintf(buffer, MODEL_NAME_BYTES, "data\\%s%s%.*s_face", k.folder, g.path, (int)len, key);
  } else {
    n = snprintf(buffer, MODEL_NAME_BYTES, "data\\%s%s%s", k.folder, g.path, body_part(entry));
  }
  // snprintf returns the length it wanted to write, so a cut name shows up here and is refused
  // instead of opening another file.
  if (n < 0 || n >= (int)MODEL_NAME_BYTES) return refuse_name(buffer, id, "a name too long");
  return (s32)m;
}

s32 RES_GetMdlFileName(char *buffer, u32 id) {
  const s32 m = RES_GetMdlFileNameSub(buffer, id);
  if (!ModelPath || !buffer || !buffer[0]) return m;
  char *slash = strchr(buffer, '\\');
  const size_t len = strlen(buffer);
  // The five characters of "test\" and the terminating zero must still fit in MODEL_NAME_BYTES.
  if (!slash || len + 5 >= MODEL_NAME_BYTES) return refuse_name(buffer, id, "no room for the test folder");
  // Opens a gap of five after "data\": the tail at index 5 moves to 10 with its terminating zero.
  // The two ranges overlap, so memcpy would not do.
  memmove(slash + 6, slash + 1, len - (size_t)(slash + 1 - buffer) + 1);
  memcpy(slash + 1, "test\\", 5);
  return 0;
}

// Looks for the row of the id's kind and group, then for the position in its list. The table here
// ends at once, so 0x14003 simply becomes 0x4003.
s32 convert_face(u32 id) {
  for (const FaceRow *r = faceTbl; r->count; ++r) {
    if (r->group != (id & 0x7F00)) continue;
    const s32 i = (s32)(id & 0xFF);
    if (r->list && i < r->count && r->list[i]) return (u16)r->list[i];
    break;
  }
  return (s32)(id & 0xFFFF);
}

const char *RES_GetMotBaseName(u32 id) {
  const u16 low = (u16)id;
  // Only the low 16 bits count, so a face model gets the pack of the model with the same low bits.
  // Id 0 matches no row, because 0 ends the list.
  for (const ResMotionRow *r = ns.motion; r->name; ++r)
    for (s32 i = 0; i < 13 && r->ids[i]; ++i)
      if (r->ids[i] == low) return r->name;
  return ns.motion[0].name;
}

const char *MapGetName(s32 id) {
  if (id < 0) id = GameLoopState.mapNo;
  // Tested again after the line above, since the current map number may itself be negative.
  if (id < 0 || id / 100 >= 20) return nullptr;
  const MapGroup &g = maptbl[id / 100];
  // Applies to groups without names too: id 358 has no row lookup, as group 3 holds a single map.
  if (id % 100 >= g.count) return nullptr;
  if (g.names && g.names[id % 100]) return g.names[id % 100];
  return table_row_text("map_name", id);
}

}  // extern "C"

// Gives all ids of one row the same number, so the resource table can tell that their pack is
// already loaded. Unlisted ids share 1, just as they share the first row's pack in
// RES_GetMotBaseName.
u32 res_motion_model(u32 id) {
  const u16 low = (u16)id;
  for (const ResMotionRow *r = ns.motion; r->name; ++r)
    for (s32 i = 0; i < 13 && r->ids[i]; ++i)
      if (r->ids[i] == low) return r->ids[0];
  return 1;
}

s32 res_map_id(const char *text, const char **end) {
  size_t len = 0;
  while (text[len] && text[len] != ' ' && text[len] != '\t' && text[len] != '\r' && text[len] != '\n') ++len;
  // Set before the search, so the caller can read on even when the name is not found.
  if (end) *end = text + len;
  for (s32 g = 0; g < 20; ++g)
    for (s32 i = 0; maptbl[g].names && i < maptbl[g].count; ++i) {
      const char *name = maptbl[g].names[i];
      // Length and bytes must both agree, and case counts: "MC_ELS01" gives 100 * 1 + 0 = 100.
      if (name && strlen(name) == len && memcmp(name, text, len) == 0) return 100 * g + i;
    }
  // A map the table does not name may have a row of the test tables.
  for (s32 g = 0; g < 20; ++g)
    for (s32 i = 0; i < maptbl[g].count; ++i) {
      // Places with a name were compared in the first pass.
      if (maptbl[g].names && maptbl[g].names[i]) continue;
      const char *name = table_row_text("map_name", 100 * g + i);
      if (name && strlen(name) == len && memcmp(name, text, len) == 0) return 100 * g + i;
    }
  return 0;
}

// The rows are used in place, not copied, so they must outlive their use and end with a null name.
void res_set_motion_rows_for_tests(const ResMotionRow *rows) { ns.motion = rows ? rows : cfMtnList; }
