// Effect numbers, names and reads. The name pack comes from the disc; the
// character, set, boss and weapon tables and the combination stems are the
// program's own data.
#include "game1/effect/effect_res.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_mem.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "platform/console/log.h"

namespace {

// Rows of the character table: id, then ranges A, B, C and D (lo, hi).
struct ChrRow {
  // An id of 0 marks an unused row. Its zero ranges could match only number 0, which
  // srsAnalyzeEftNo turns away before it searches.
  s16 id;
  s16 range[4][2];
};
const ChrRow _srsChrEfTbl[12] = {
    {1, {{28, 33}, {34, 41}, {2030, 2041}, {2509, 2512}}},
    {2, {{15, 20}, {21, 23}, {2017, 2029}, {2505, 2508}}},
    {3, {{1, 6}, {7, 14}, {2001, 2016}, {2501, 2504}}},
    {4, {{82, 87}, {88, 95}, {2072, 2084}, {2525, 2528}}},
    {5, {{56, 61}, {62, 68}, {2054, 2061}, {2517, 2520}}},
    {6, {{42, 47}, {48, 55}, {2042, 2053}, {2513, 2516}}},
    {7, {{69, 74}, {75, 81}, {2062, 2071}, {2521, 2524}}},
    {0, {}},
    {0, {}},
    {10, {{96, 98}, {0, 0}, {0, 0}, {2529, 2532}}},
    {0, {}},
    {0, {}},
};

// The set table, searched in order: a number within lo-hi belongs to the set.
struct SetRow {
  s16 set, lo, hi;
};
// The first match wins, so order matters where ranges repeat: 267 lies in the rows of sets 34 and
// 59 and gives 34, and 328 gives 78 rather than 111 or 112.
const SetRow _srsChrEfTbl2[] = {
    {34, 267, 267},
    {35, 268, 269},
    {36, 270, 271},
    {37, 272, 274},
    {38, 275, 277},
    {39, 278, 280},
    {40, 281, 281},
    {41, 282, 283},
    {42, 284, 285},
    {43, 286, 288},
    {44, 289, 290},
    {45, 291, 293},
    {46, 294, 295},
    {47, 296, 297},
    {48, 298, 300},
    {49, 301, 303},
    {50, 304, 305},
    {51, 306, 307},
    {52, 308, 310},
    {53, 311, 312},
    {54, 313, 314},
    {55, 315, 316},
    {56, 317, 317},
    {57, 318, 318},
    {58, 319, 319},
    {59, 267, 267},
    {60, 268, 269},
    {61, 270, 271},
    {62, 325, 326},
    {63, 241, 242},
    {64, 243, 245},
    {65, 246, 246},
    {66, 248, 249},
    {67, 250, 251},
    {68, 252, 254},
    {69, 255, 255},
    {70, 256, 258},
    {71, 259, 261},
    {72, 262, 262},
    {73, 263, 263},
    {74, 264, 264},
    {75, 265, 265},
    {76, 266, 266},
    {77, 327, 327},
    {78, 328, 328},
    {79, 329, 330},
    {80, 331, 332},
    {81, 333, 334},
    {82, 335, 337},
    {83, 338, 339},
    {84, 340, 342},
    {85, 343, 345},
    {86, 346, 347},
    {87, 348, 349},
    {88, 350, 351},
    {89, 352, 353},
    {90, 354, 356},
    {91, 357, 357},
    {92, 358, 360},
    {93, 361, 363},
    {94, 364, 366},
    {95, 367, 369},
    {96, 370, 372},
    {97, 373, 373},
    {98, 374, 374},
    {99, 375, 375},
    {100, 376, 376},
    {101, 377, 379},
    {102, 380, 382},
    {103, 383, 384},
    {104, 385, 385},
    {105, 386, 386},
    {106, 387, 388},
    {107, 389, 389},
    {108, 390, 391},
    {109, 392, 393},
    {110, 394, 395},
    {151, 2326, 2330},
    {152, 2331, 2335},
    {153, 2311, 2315},
    {154, 2306, 2310},
    {155, 2341, 2345},
    {156, 2336, 2340},
    {157, 2301, 2305},
    {158, 2346, 2350},
    {159, 2351, 2355},
    {160, 2356, 2360},
    {161, 2361, 2365},
    {162, 2366, 2370},
    {163, 2371, 2375},
    {164, 2376, 2380},
    {165, 2381, 2385},
    {166, 2386, 2390},
    {167, 2391, 2395},
    {168, 2396, 2400},
    {169, 2401, 2405},
    {170, 2406, 2410},
    {171, 2411, 2415},
    {172, 2416, 2420},
    {173, 2426, 2430},
    {174, 2431, 2435},
    {175, 2436, 2440},
    {176, 2441, 2445},
    {177, 2446, 2450},
    {178, 2451, 2455},
    {179, 2456, 2460},
    {180, 2461, 2465},
    {181, 2466, 2470},
    {182, 2476, 2480},
    {183, 2421, 2425},
    {184, 2311, 2315},
    {185, 2306, 2310},
    {186, 2406, 2410},
    // The bosses' wait and death effects.
    {151, 2681, 2683},
    {152, 2684, 2686},
    {153, 2687, 2689},
    {154, 2690, 2692},
    {155, 2693, 2695},
    {156, 2696, 2698},
    {157, 2699, 2701},
    {158, 2702, 2704},
    {159, 2705, 2707},
    {160, 2708, 2710},
    {161, 2711, 2713},
    {162, 2714, 2716},
    {163, 2717, 2719},
    {164, 2720, 2722},
    {165, 2723, 2725},
    {166, 2726, 2728},
    {167, 2729, 2731},
    {168, 2732, 2734},
    {169, 2735, 2737},
    {170, 2738, 2740},
    {171, 2741, 2743},
    {172, 2744, 2746},
    {173, 2747, 2749},
    {174, 2750, 2752},
    {175, 2753, 2755},
    {176, 2756, 2758},
    {177, 2759, 2761},
    {178, 2762, 2764},
    {179, 2765, 2767},
    {180, 2768, 2770},
    {181, 2771, 2773},
    {182, 2774, 2776},
    {183, 2777, 2779},
    {184, 2687, 2689},
    {185, 2690, 2692},
    {186, 2738, 2740},
    {111, 328, 328},
    {112, 328, 328},
    {113, 335, 337},
    {114, 278, 280},
    {63, 241, 242},
    {73, 263, 263},
    {74, 264, 264},
    {146, 263, 263},
    {147, 263, 263},
    {148, 263, 263},
    {149, 263, 263},
    {150, 263, 263},
};
// Adding or dropping a row means changing this count as well.
static_assert(sizeof _srsChrEfTbl2 / sizeof _srsChrEfTbl2[0] == 161);

// The bosses: id, wait effect, death effect.
struct BossRow {
  s16 id, wait, death;
};
// Wait and death are the first and last number of the boss's three-number row in _srsChrEfTbl2
// (151: 2681-2683), so the two tables have to change together.
const BossRow _srsChrEfTbl3[36] = {
    {151, 2681, 2683}, {152, 2684, 2686}, {153, 2687, 2689}, {154, 2690, 2692}, {155, 2693, 2695}, {156, 2696, 2698},
    {157, 2699, 2701}, {158, 2702, 2704}, {159, 2705, 2707}, {160, 2708, 2710}, {161, 2711, 2713}, {162, 2714, 2716},
    {163, 2717, 2719}, {164, 2720, 2722}, {165, 2723, 2725}, {166, 2726, 2728}, {167, 2729, 2731}, {168, 2732, 2734},
    {169, 2735, 2737}, {170, 2738, 2740}, {171, 2741, 2743}, {172, 2744, 2746}, {173, 2747, 2749}, {174, 2750, 2752},
    {175, 2753, 2755}, {176, 2756, 2758}, {177, 2759, 2761}, {178, 2762, 2764}, {179, 2765, 2767}, {180, 2768, 2770},
    {181, 2771, 2773}, {182, 2774, 2776}, {183, 2777, 2779}, {184, 2687, 2689}, {185, 2690, 2692}, {186, 2738, 2740},
};

// Weapons, searched in order: id and three effects; the first names the pack.
struct WeaponRow {
  s16 id;
  // A number may repeat within a row. Any of the three leads weapon_of_effect to the row, and
  // effect[0] is then the number the pack is known by.
  s16 effect[3];
};
// Two weapons can share effects, and a search by effect gives the earlier row: weapons 91 and 112
// both lead to 2837, but 2837 leads back to 91.
const WeaponRow _weaponTbl[45] = {
    {70, {2801, 2802, 2801}},  {71, {2803, 2803, 2804}},  {72, {2805, 2806, 2807}},  {73, {2808, 2862, 2863}},
    {74, {2809, 2809, 2810}},  {75, {2811, 2812, 2813}},  {76, {2814, 2864, 2865}},  {77, {2815, 2815, 2816}},
    {78, {2817, 2817, 2867}},  {79, {2818, 2818, 2818}},  {80, {2819, 2819, 2820}},  {81, {2821, 2821, 2866}},
    {82, {2822, 2822, 2823}},  {83, {2824, 2824, 2861}},  {84, {2825, 2825, 2825}},  {85, {2826, 2826, 2827}},
    {86, {2828, 2828, 2829}},  {87, {2830, 2830, 2831}},  {88, {2832, 2832, 2832}},  {89, {2833, 2833, 2834}},
    {90, {2835, 2835, 2836}},  {91, {2837, 2837, 2838}},  {112, {2837, 2837, 2838}}, {92, {2839, 2839, 2840}},
    {113, {2839, 2839, 2840}}, {93, {2841, 2841, 2841}},  {94, {2842, 2842, 2842}},  {114, {2842, 2842, 2842}},
    {95, {2843, 2843, 2843}},  {96, {2844, 2844, 2844}},  {97, {2845, 2845, 2845}},  {98, {2846, 2846, 2846}},
    {99, {2847, 2847, 2847}},  {100, {2848, 2848, 2848}}, {101, {2849, 2849, 2849}}, {102, {2850, 2850, 2850}},
    {103, {2851, 2851, 2851}}, {104, {2852, 2852, 2852}}, {105, {2853, 2853, 2853}}, {108, {2854, 2854, 2854}},
    {110, {2855, 2855, 2855}}, {106, {2856, 2856, 2856}}, {107, {2857, 2857, 2857}}, {111, {2858, 2858, 2858}},
    {109, {2859, 2859, 2860}},
};

// The closing slash is needed, because file names are appended directly.
constexpr const char FOLDER[] = "data/tavrosi/";
constexpr const char FIELD_COMMON_NAME[] = "cf_def";

struct ResState {
  // format_name writes up to 128 bytes without being told the size, so none of these three buffers
  // may be smaller.
  char effectName[128];
  char effectName2[128];
  char comboName[128];
  // Indexed by load mode, so it needs SRS_MODE_USB + 1 entries.
  bool modeTold[3];
};
ResState rs;

// Both ends belong to the range.
bool within(s32 n, s32 lo, s32 hi) { return n >= lo && n <= hi; }

// An entry of the pack as a name that stays inside the effect folder, or
// null: unterminated, "..", a leading separator or a drive prefix.
const char *safe_name(s32 number, const char *entry) {
  if (!entry) return nullptr;
  const size_t n = strnlen(entry, SRS_NAME_BYTES);
  // The length test has to come first: it stops the chain for an unterminated entry, so strstr
  // runs only on text that ends within its 16 bytes. An empty entry passes here and becomes null
  // in format_name.
  const bool bad =
      n == SRS_NAME_BYTES || entry[0] == '/' || entry[0] == '\\' || memchr(entry, ':', n) || strstr(entry, "..");
  if (!bad) return entry;
  // The precision keeps the log from reading past an entry that has no terminator.
  pc_log("effect: the name of effect %d in the name pack is refused (%.16s): no file", number, entry);
  return nullptr;
}

char *format_name(char *out, const char *folder, const char *name, const char *ext) {
  // Null passes straight through, so callers can chain the lookup, safe_name and this function and
  // test the result once.
  if (!name || !name[0]) return nullptr;
  snprintf(out, 128, "%s%s%s", folder, name, ext);
  return out;
}

const WeaponRow *weapon_of_effect(s32 eftNo) {
  // Numbers 2900-2998 are second forms of the weapon effects 100 below: 2902 is looked up as 2802,
  // which is in the row of weapon 70, whose pack number is 2801.
  if (within(eftNo, 2900, 2998)) eftNo -= 100;
  if (eftNo <= 0) return nullptr;
  for (const WeaponRow &r : _weaponTbl)
    for (s16 e : r.effect)
      if (e == eftNo) return &r;
  return nullptr;
}

s32 read_event(int slot, s32 event, s32 value) {
  // The engine reports a failed read as finished with -1; -2 is a retry.
  const bool failed = event == -1 || (event == ZGL_CD_EV_DONE && value < 0);
  // Any other event, a retry included, leaves the read outstanding, so the counter must not move.
  if (!failed && event != ZGL_CD_EV_DONE) return 0;
  // The slot hears of the failure before the counter falls, because the mapping pass below may run
  // in this same call.
  if (failed && slot >= 0) sres_read_failed(slot);
  if (_nRead > 0) --_nRead;
  // Mapping waits for the last outstanding read: with two queued, the first completion takes the
  // counter from 2 to 1 and the second reaches 0 and maps. A completion that finds the counter at
  // 0 already also maps, and the counter is held at 0.
  if (_nRead <= 0) {
    _nRead = 0;
    sresDataMapping();
  }
  return 0;
}

// The engine's read callbacks, one per memory slot, so that a failure is
// told to its slot.
template <int S>
s32 slot_done(s32 event, s32 value) {
  // The callback receives just an event and a value, so the slot number has to be part of the
  // function itself.
  return read_event(S, event, value);
}

template <size_t... I>
constexpr auto slot_callbacks(std::index_sequence<I...>) {
  // A function cannot return a bare array, so the table travels inside a struct.
  struct Table {
    ZglCdCallback cb[sizeof...(I)];
  };
  return Table{{slot_done<(int)I>...}};
}
// Entry i is the callback that reports to slot i. The table grows with SRS_SLOTS.
const auto SLOT_CALLBACKS = slot_callbacks(std::make_index_sequence<SRS_SLOTS>());

bool mode_served() {
  if (srsLoadMode == SRS_MODE_DISC || srsLoadMode == SRS_MODE_HOST) return true;
  // An unknown mode becomes 0 here, so it is refused without a log line and cannot index past
  // modeTold.
  const int m = srsLoadMode == SRS_MODE_USB ? srsLoadMode : 0;
  // The message appears once, although this runs for each path that is built.
  if (m && !rs.modeTold[m]) {
    rs.modeTold[m] = true;
    pc_log("effect: load mode %d (development USB) is not available here: effect files are not read", m);
  }
  return false;
}

// Where effect files are read from, for the log.
const char *shown_folder() { return srsLoadMode == SRS_MODE_HOST ? srsViewPath : FOLDER; }

// A ".." component anywhere in `text`: the path would leave its folder.
bool leaves_folder(const char *text) {
  for (const char *p = text; *p; ++p) {
    // Dots count only as a whole path component: "a/../b" is caught, while "a..b" and "..x" are
    // ordinary names.
    const bool starts = p == text || p[-1] == '/' || p[-1] == '\\' || p[-1] == ':';
    if (starts && p[0] == '.' && p[1] == '.' && (!p[2] || p[2] == '/' || p[2] == '\\')) return true;
  }
  return false;
}

// The host path of an effect file in the view folder: the engine's host
// prefix, the folder (a "host" device) and the name; false (told) when the
// folder or the name would leave the working directory.
bool host_path(char *buffer, const char *name) {
  const char *why = nullptr;
  // The view folder must begin with "host" and hold a colon somewhere, so the empty folder set at
  // start is refused too.
  if (strncmp(srsViewPath, "host", 4) != 0 || !strchr(srsViewPath, ':'))
    why = "the view folder is not on the development host";
  else if (leaves_folder(srsViewPath) || leaves_folder(name) || name[0] == '/' || name[0] == '\\')
    why = "it would leave the view folder";
  if (!why) {
    // Nothing is put between folder and name, so the view path has to bring its own closing
    // separator.
    const int n = snprintf(buffer, ZGL_CD_NAME_MAX, "\\%s%s", srsViewPath, name);
    if (n > 0 && n < (int)ZGL_CD_NAME_MAX) return true;
    why = "the path is too long";
  }
  pc_log("effect: %.128s%.64s refused: %s", srsViewPath, name, why);
  // A path that was too long has left a cut-off text here, which must not be taken for a file
  // name.
  buffer[0] = '\0';
  return false;
}

// The disc path of an effect file, separators as the engine has them.
bool disc_path(char *path, const char *name) {
  // A length of 0 covers a null name, a mode that is not served and a path that is refused or too
  // long.
  if (srsMakeFileName(path, name) <= 0) return false;
  srsChangeSeparator(path);
  return true;
}

}  // namespace

extern "C" {

alignas(64) char _loadEsdData[SRS_NAME_PACK_BYTES];
// Entry 0 is the common pack. The stems of the party's packs (1-12) and of
// the enemies' and bosses' packs (33-117, 146-186) are the release's data
// and not known here; 13-32 and 118-145 have none, nor have the copy kinds
// 187-194.
const char *_loadComboData[SRS_COMBO_SETS] = {"default"};
// Starts as 0, which is SRS_MODE_DISC.
s32 srsLoadMode;
char srsViewPath[256];

// Subtracting the result from the number gives the one whose name entry is used. Numbers 601-627
// share names in blocks of nine and 628-717 in blocks of ten: 645 gives (645 - 628) % 10 = 7, so
// its name is that of 638.
s32 srsGetEffect2Idx(s32 n) {
  if (within(n, 601, 627)) return (n - 601) % 9;
  if (within(n, 628, 717)) return (n - 628) % 10;
  if (within(n, 2600, 2611)) return n - 2600;
  if (within(n, 2612, 2620)) return n - 2612;
  if (within(n, 2626, 2629)) return n - 2626;
  if (within(n, 2630, 2636)) return n - 2630;
  if (within(n, 2651, 2660)) return n - 2651;
  // An offset rather than an entry within a script: 2901 takes the name of 2801, the same shift as
  // in weapon_of_effect.
  if (within(n, 2900, 2998)) return 100;
  return 0;
}

const char *srsAnalyzeEftNo(s32 n, s32 *set, s32 *category) {
  // These defaults stand for numbers outside 1-3041 and for those that no range or table row
  // claims: set 0, battle, no name.
  s32 s = 0, c = SRS_CAT_BATTLE;
  const char *name = nullptr;
  if (n <= 0 || n > 3041) {
  } else if (within(n, 2600, 2661)) {
    c = SRS_CAT_COMMON;
  } else if (within(n, 2800, 2999)) {
    c = SRS_CAT_PARTY, s = 17;
  } else if (within(n, 600, 999)) {
    c = SRS_CAT_FIELD_COMMON, name = FIELD_COMMON_NAME;
  } else if (within(n, 2200, 2209)) {
    // This range and the next must be tested before 2000-2218, which contains both and would leave
    // the set at 0.
    s = 2;
  } else if (within(n, 2210, 2217)) {
    s = 5;
  } else if (within(n, 1000, 1999)) {
    c = SRS_CAT_FIELD;
  } else if (within(n, 2000, 2218)) {
  } else {
    bool found = false;
    for (const ChrRow &r : _srsChrEfTbl) {
      for (int k = 0; k < 4 && !found; ++k) {
        if (!within(n, r.range[k][0], r.range[k][1])) continue;
        found = true;
        s = r.id;
        // Ranges A and D belong to the member's own pack. B and C keep the battle category and get
        // no name: 30 gives set 1 and party, 36 gives set 1 and battle.
        if (k == 0 || k == 3) {
          c = SRS_CAT_PARTY;
          name = srsGetComboData(s);
        }
      }
      if (found) break;
    }
    for (const SetRow &r : _srsChrEfTbl2) {
      // A hit in the character table ends this loop at once, so that table takes precedence.
      if (found) break;
      if (!within(n, r.lo, r.hi)) continue;
      found = true;
      s = r.set;
      // Sets above 150 split by number: 2326 of set 151 is a battle effect, while its wait effect
      // 2681 has the enemy category. The combination name is set in both cases.
      c = r.set > 150 && n < 2680 ? SRS_CAT_BATTLE : SRS_CAT_ENEMY;
      name = srsGetComboData(s);
    }
  }
  // Either pointer may be null when the caller does not need that result.
  if (set) *set = s;
  if (category) *category = c;
  return name;
}

s32 sefSearchMapperIndex2(s32 n, s32 category) {
  if (category == SRS_CAT_BATTLE) return SRS_SLOT_BATTLE;
  if (category == SRS_CAT_FIELD_COMMON) return SRS_SLOT_FIELD_COMMON;
  // A field effect has no fixed slot, so its mapper is the field slot that now holds this number.
  // When none does, the answer is 0, the common mapper.
  if (category >= SRS_FIELD_SLOT && category < SRS_SLOTS) {
    for (int i = SRS_FIELD_SLOT; i < SRS_SLOTS; ++i)
      if (_srsMemRes.loaded[i] == n) return i;
    return 0;
  }
  if (within(n, 2800, 2999)) {
    // Slots record the pack's first effect, so the number is reduced to that before the search:
    // 2802 looks for 2801.
    const s32 first = srsEftNoWeaponEffectID(n);
    for (int i = SRS_SLOT_PARTY; i < SRS_SLOT_BATTLE; ++i)
      if (_srsMemRes.loaded[i] == first) return i;
    return 0;
  }
  if (within(n, 0, 99) || within(n, 240, 396) || within(n, 2500, 2599) || within(n, 2680, 2785)) {
    // For these ranges the mapper depends on who acts in the current battle request, so the same
    // number can give different results from one request to the next.
    const s16 actor = _battleData.request.actorId;
    // The party is checked before the enemies. The second member's slot is 2 + 3 * 1 = 5, and the
    // enemies' slots are 11 to 13.
    for (int i = 0; i < 3; ++i)
      if (_battlePrm.party[i] == actor) return SRS_SLOT_PARTY + 3 * i;
    for (int i = 0; i < 3; ++i)
      if (_battlePrm.enemy[i] == actor) return SRS_SLOT_ENEMY + i;
  }
  return 0;
}

s32 sefSearchMapperIndex(s32 n) {
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(n, &set, &category);
  return sefSearchMapperIndex2(n, category);
}

const char *srsGetEsdData2(s32 n) {
  // The pack has room for 3,200 entries, but numbers stop at 3071, whose entry ends at byte 49,152
  // of 51,200.
  if (n < 0 || n >= SRS_NAME_NUMBERS) return nullptr;
  return &_loadEsdData[n * SRS_NAME_BYTES];
}
const char *sefGetEffectName(s32 n) { return srsGetEsdData2(n); }
const char *srsGetEsdData(s32 n) {
  // Tested before the sub-index is taken off. Negative numbers have sub-index 0 and are turned
  // away by srsGetEsdData2.
  if (n >= SRS_NAME_NUMBERS) return nullptr;
  return srsGetEsdData2(n - srsGetEffect2Idx(n));
}
const char *srsGetEffectData(s32 n) { return srsGetEsdData(n); }

s32 srsEffectNameToID(const char *name) {
  if (!name) return 0;
  const size_t len = strnlen(name, SRS_NAME_BYTES);
  // A name this long has no room for its terminator in an entry and counts as not found.
  if (len == SRS_NAME_BYTES) return 0;
  // Number 0 is skipped because 0 is the answer for no match. An empty name matches the first
  // empty entry.
  for (s32 n = 1; n < SRS_NAME_NUMBERS; ++n) {
    const char *e = srsGetEsdData2(n);
    // Comparing lengths first keeps memcmp inside the entry and stops a name from matching a
    // longer one that begins with it.
    if (strnlen(e, SRS_NAME_BYTES) == len && memcmp(e, name, len) == 0) return n;
  }
  return 0;
}

// The name comes from the entry of the base number, so effects that share a script get the same
// path.
char *srsGetEffectName(s32 n) { return format_name(rs.effectName, "esd/", safe_name(n, srsGetEsdData(n)), ".esd"); }
char *srsGetEffectName2(s32 n) { return format_name(rs.effectName2, "esp/", safe_name(n, srsGetEsdData(n)), ".esp"); }
const char *srsGetComboData(s32 set) {
  if (set < 0 || set >= SRS_COMBO_SETS) return nullptr;
  return _loadComboData[set];
}
// The stems are the program's own data, so they do not go through safe_name. Set 0 gives
// "esp/default.esp".
char *srsGetComboName(s32 set) { return format_name(rs.comboName, "esp/", srsGetComboData(set), ".esp"); }

// Works from number ranges alone and can differ from srsAnalyzeEftNo, which also searches the
// tables: 36 is party here but battle there, and 2681 is battle here but enemy there.
s32 srsGetEffectType(s32 n) {
  if (within(n, 2600, 2661)) return SRS_CAT_COMMON;
  if (within(n, 2500, 2599) || n < 100) return SRS_CAT_PARTY;
  if (within(n, 2000, 2218)) return SRS_CAT_BATTLE;
  if (within(n, 240, 396)) return SRS_CAT_ENEMY;
  if (within(n, 2300, 2481)) return SRS_CAT_BATTLE;
  if (within(n, 2800, 2999)) return SRS_CAT_PARTY;
  if (within(n, 600, 999)) return SRS_CAT_FIELD_COMMON;
  return SRS_CAT_BATTLE;
}

s32 srsGetBossWaitEftNo(s32 boss) {
  for (const BossRow &r : _srsChrEfTbl3)
    if (r.id == boss) return r.wait;
  return 0;
}

s32 srsWeapon2EffectID(s32 weapon) {
  for (const WeaponRow &r : _weaponTbl)
    if (r.id == weapon) return r.effect[0];
  // No pack is -1 here, while srsEftNoWeaponEffectID answers 0 for an unknown effect, so callers
  // must not mix the two tests.
  return -1;
}
s32 srsGetWeaponEffectIdx(s32 n) {
  const WeaponRow *r = weapon_of_effect(n);
  // The row's position in _weaponTbl. Row 0 is a real weapon, so none has to be -1.
  return r ? (s32)(r - _weaponTbl) : -1;
}
s32 srsEftNoWeaponEffectID(s32 n) {
  const WeaponRow *r = weapon_of_effect(n);
  return r ? r->effect[0] : 0;
}
s32 srsEftNo2WeaponID(s32 n) {
  const WeaponRow *r = weapon_of_effect(n);
  return r ? r->id : 0;
}

s32 srsMakeFileName(char *buffer, const char *name) {
  // Emptied first, so the early returns leave an empty string.
  buffer[0] = '\0';
  if (!name || !mode_served()) return 0;
  if (srsLoadMode == SRS_MODE_HOST) return host_path(buffer, name) ? (s32)strlen(buffer) : 0;
  const int n = snprintf(buffer, SRS_PATH_BYTES, "%s%s", FOLDER, name);
  // snprintf returns the length it wanted to write, so a value of 256 or more means a cut path.
  // The folder takes 13 characters, which leaves 242 for the name.
  if (n < 0 || n >= SRS_PATH_BYTES) {
    buffer[0] = '\0';
    return 0;
  }
  return n;
}

void srsChangeSeparator(char *path) {
  // Works in place, since the length does not change.
  for (char *c = path; *c; ++c)
    if (*c == '/') *c = '\\';
}

s32 srsGetFileLen(const char *name) {
  char path[SRS_PATH_BYTES];
  if (!disc_path(path, name)) return -1;
  const s32 size = zglCdGetFileSize(path);
  // An empty file is reported like a missing one.
  return size > 0 ? size : -1;
}

s32 srsFileLoad(void *buffer, const char *name, s32 async) {
  // A result of 0 from sm_room_from becomes the largest u32, which sets no practical limit, so the
  // caller must then make sure the buffer holds the whole file.
  const u32 room = sm_room_from(buffer);
  return srs_read(buffer, room ? room : ~0u, name, async != 0, -1);
}
s32 fileLoad(void *buffer, const char *name, s32 async) { return srsFileLoad(buffer, name, async); }

// For reads tied to no slot: a failure is told to none, but the counter still falls and the last
// read still starts the mapping.
s32 srsCdReadCallback(s32 event, s32 value) { return read_event(-1, event, value); }

s32 srsLoadEffectData(void *buffer, s32 n) {
  const char *name = srsGetEffectName(n);
  if (!name) return -1;
  const u32 room = sm_room_from(buffer);
  // The null test matters because an empty slot 14 also holds null. With the slot known, a failed
  // read is reported to it.
  const int slot = buffer && buffer == _srsMemRes.memory[SRS_SLOT_BATTLE] ? SRS_SLOT_BATTLE : -1;
  return srs_read(buffer, room ? room : ~0u, name, true, slot);
}

// The mode is not checked here but each time a path is built, so a change applies from the next
// file on.
void srsSetLoadMode(s32 mode) { srsLoadMode = mode; }
s32 srsGetLoadMode(void) { return srsLoadMode; }
// Null clears the path, and a longer one is cut to 255 characters.
void srsSetViewPath(const char *path) { snprintf(srsViewPath, sizeof srsViewPath, "%s", path ? path : ""); }

}  // extern "C"

s32 srs_read(void *buffer, u32 room, const char *name, bool async, int slot) {
  char path[SRS_PATH_BYTES], shown[2 * SRS_PATH_BYTES];
  // Nothing is queued or noted when the buffer is null or the path is refused.
  if (!buffer || !disc_path(path, name)) return -1;
  snprintf(shown, sizeof shown, "%s%s", shown_folder(), name);
  // The range test protects the table index. A slot of -1 falls back to the callback that reports
  // to no slot.
  const ZglCdCallback cb = slot >= 0 && slot < SRS_SLOTS ? SLOT_CALLBACKS.cb[slot] : srsCdReadCallback;
  const s32 r = zgl_effect_read(zgl_cd_within_calls(), path, shown, buffer, room, async, (void *)cb, nullptr);
  // The size is noted for queued reads too, when they are accepted rather than when they finish.
  if (r >= 0) sres_note_read(slot, (u32)r);
  return r;
}
