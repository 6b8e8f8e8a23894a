// The built-in catalogue of the 210 scenes in story order, and the titles
// names.txt may put over them.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/user_open.h"
#include "platform/io/autosave.h"
#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {
namespace {

// The built-in titles are not part of this build: the key stands in.
constexpr Scene mv(const char *movie, s16 secs, s8 chapter, s16 resume = 0) {
  // A movie scene has kind 1, a movie name and event 0. The values follow the field order of
  // Scene, so a change to that struct has to be matched here and in ev.
  return Scene{nullptr, secs, 1, chapter, 0, 0, movie, resume, 0};
}
// An in-game scene has kind 0, a positive event number and no movie name; keys_unique holds the
// table to this.
constexpr Scene ev(s16 event, s16 secs, s8 chapter, s16 resume = 0) {
  return Scene{nullptr, secs, 0, chapter, event, 0, nullptr, resume, 0};
}

// A scene's index is its identity for the rest of the program, and its number on screen is the
// index plus 1, so inserting or moving a row renumbers those after it. New rows must keep the
// chapters in order, and the totals in the assertions below have to follow.
constexpr Scene scenes[] = {
    mv("PROLOGUE", 271, 1),
    mv("10OP", 275, 1),
    mv("1001_1", 50, 1),
    ev(1010, 181, 1, 210),
    ev(1020, 127, 1, 230),
    ev(1030, 28, 1, 251),
    ev(1031, 59, 1, 9003),
    mv("1003B2", 108, 2),
    ev(1040, 60, 2),
    mv("1004_1", 5, 2),
    mv("1005", 80, 2),
    mv("1006", 284, 2),
    ev(1070, 118, 2, 10),
    ev(1074, 27, 2, 20),
    ev(1071, 125, 2, 30),
    ev(1080, 39, 2),
    mv("1008_2", 187, 2),
    mv("1010_1", 117, 2),
    ev(1100, 52, 2, 30),
    ev(1110, 22, 2),
    mv("1011_2", 41, 2),
    ev(1120, 100, 2, 40),
    ev(1130, 47, 2, 60),
    ev(1140, 294, 2, 60),
    ev(1141, 92, 2, 140),
    ev(1150, 179, 2, 110),
    mv("1017", 141, 2),
    ev(1180, 87, 2, 50),
    ev(1190, 61, 2),
    mv("1019_1", 26, 2),
    mv("1020_1", 37, 2),
    ev(1200, 57, 2),
    ev(1210, 99, 2),
    mv("1022", 412, 2),
    mv("1032", 194, 2),
    mv("1033", 261, 2),
    mv("1028", 149, 2),
    ev(1310, 97, 2),
    mv("1035", 664, 2),
    mv("1038B", 27, 3),
    mv("1039", 301, 3),
    mv("1039B", 59, 4),
    mv("1040", 139, 4),
    ev(1410, 388, 4),
    mv("1041_1", 28, 4),
    ev(1420, 22, 4),
    ev(1430, 90, 4),
    mv("1043_1", 229, 4),
    ev(1440, 207, 4),
    mv("1044B", 287, 4),
    ev(1900, 26, 4, 9001),
    ev(1901, 21, 5, 9002),
    mv("10B01_1", 6, 5),
    ev(1902, 38, 6, 411),
    ev(1990, 63, 6),
    mv("2000_1", 36, 6),
    ev(2000, 99, 6),
    mv("2001A_1", 5, 6),
    ev(2010, 363, 6),
    ev(2011, 114, 6),
    ev(2020, 49, 6, 810),
    mv("2002B_1", 6, 6),
    ev(2021, 172, 6, 820),
    ev(2040, 35, 6, 9011),
    ev(2041, 41, 7, 840),
    mv("2004C_1", 8, 7),
    ev(2042, 37, 7, 840),
    ev(2043, 96, 7, 851),
    mv("2004D_2", 68, 7),
    ev(2050, 23, 7, 852),
    ev(2060, 159, 7, 9015),
    mv("2006_1", 34, 7),
    mv("2007", 54, 8),
    mv("2007B", 96, 9),
    mv("2007C_1", 8, 9),
    ev(2072, 24, 9),
    mv("2007C_2", 10, 9),
    ev(2080, 108, 9),
    ev(2090, 178, 9, 610),
    ev(2110, 75, 9),
    ev(2120, 44, 9),
    mv("2012B", 153, 9),
    ev(2130, 48, 9, 540),
    ev(2131, 186, 9),
    mv("2010", 66, 9),
    ev(2101, 207, 9, 570),
    ev(2140, 31, 9, 510),
    ev(2141, 24, 9, 560),
    mv("2015", 97, 9),
    ev(2160, 35, 9),
    mv("2017", 237, 9),
    mv("2018", 568, 9),
    ev(2290, 156, 9),
    ev(2300, 164, 9, 530),
    mv("2031_1", 141, 9),
    ev(2310, 78, 9),
    mv("2031_2", 7, 9),
    mv("2032", 215, 9),
    mv("2033A", 150, 9),
    mv("2033B", 47, 10),
    mv("2034", 152, 10),
    ev(2370, 34, 10, 1780),
    ev(2380, 190, 10),
    ev(2390, 17, 10),
    ev(2400, 52, 10),
    ev(2401, 31, 10),
    ev(2402, 23, 10, 510),
    ev(2403, 39, 10, 1210),
    ev(2404, 61, 10),
    ev(2410, 159, 10),
    ev(2420, 41, 10, 580),
    ev(2430, 12, 10),
    mv("2044A", 82, 10),
    ev(2450, 95, 10),
    mv("2046", 101, 10),
    ev(2470, 135, 10),
    mv("2048", 78, 10),
    ev(2490, 45, 10, 1410),
    ev(2500, 77, 10),
    mv("2051", 407, 10),
    ev(2520, 103, 10),
    mv("2053", 117, 10),
    ev(2540, 83, 10),
    mv("2055", 194, 10),
    mv("2056A", 148, 11),
    ev(2561, 177, 11),
    mv("2057", 164, 11),
    mv("2058A", 337, 11),
    ev(2611, 83, 11),
    ev(2630, 50, 11),
    mv("2064_1", 9, 11),
    ev(2640, 43, 11),
    mv("2064_2", 119, 11),
    mv("3000", 517, 11),
    ev(3020, 257, 11, 1770),
    mv("3003A", 110, 11),
    ev(3033, 89, 11),
    mv("3003E", 17, 11),
    ev(3040, 181, 11),
    ev(3050, 75, 11, 1750),
    ev(3060, 24, 11),
    ev(3061, 38, 11),
    ev(3062, 182, 11),
    mv("3007", 143, 11),
    mv("3008A", 123, 11),
    mv("3008B", 102, 11),
    ev(3090, 53, 11),
    ev(3091, 102, 11),
    mv("3009D", 39, 11),
    mv("3010", 205, 11),
    mv("3011", 263, 11),
    ev(3130, 77, 11),
    ev(3140, 81, 11),
    mv("3014_1", 122, 11),
    mv("3015", 258, 11),
    ev(3160, 38, 12),
    mv("3016_1", 28, 12),
    mv("3017_1", 21, 12),
    ev(3170, 111, 12),
    ev(3190, 37, 12, 2420),
    ev(3180, 133, 12),
    mv("3020", 140, 12),
    mv("3021_1", 102, 12),
    ev(3210, 115, 12, 2560),
    mv("3022", 163, 12),
    ev(3230, 25, 12),
    ev(3240, 161, 12, 2410),
    ev(3250, 144, 12, 2450),
    mv("3026A", 160, 12),
    mv("3027_1", 286, 13),
    ev(3270, 107, 13),
    mv("3028B", 137, 13),
    ev(3290, 110, 13),
    ev(3300, 103, 13),
    ev(3310, 43, 13),
    ev(3311, 107, 13, 1870),
    ev(3320, 30, 13),
    mv("3035", 206, 13),
    mv("3036I", 51, 13),
    mv("3037", 30, 13),
    ev(3380, 34, 13),
    mv("3039A", 142, 13),
    ev(3391, 81, 13),
    mv("3039B_1", 67, 13),
    mv("3040", 73, 13),
    ev(3410, 90, 13),
    mv("3039C", 326, 13),
    mv("3042", 445, 13),
    mv("3045", 71, 13),
    mv("3046A", 221, 13),
    mv("3046B", 89, 13),
    ev(3470, 134, 13, 2860),
    mv("3047B", 290, 13),
    mv("3047C", 65, 13),
    mv("3047D", 69, 13),
    mv("3048", 340, 14),
    ev(3503, 65, 14, 9023),
    mv("3050C1_9", 7, 14),
    mv("3050C2", 103, 15),
    ev(3510, 97, 15),
    mv("3052", 544, 15),
    mv("3054B2", 117, 15),
    mv("3055_1", 34, 15),
    ev(3550, 59, 15, 3010),
    mv("3056A", 94, 15),
    mv("3056B", 295, 16),
    mv("3056C", 272, 17),
    mv("3058A", 340, 17),
    mv("3058B", 280, 17),
    mv("3058D", 404, 17),
};

constexpr int count_kind(int kind) {
  int n = 0;
  for (const Scene &s : scenes) n += s.kind == kind;
  return n;
}
// The browser relies on this order: it gives each chapter a single heading, jumps to the next
// higher chapter, and takes the last scene's chapter as the number of chapters.
constexpr bool chapters_in_order() {
  for (size_t i = 0; i < sizeof scenes / sizeof scenes[0]; ++i)
    if (scenes[i].chapter < 1 || scenes[i].chapter > 17 || (i && scenes[i].chapter < scenes[i - 1].chapter))
      return false;
  return true;
}
// strcasecmp cannot run in a constant expression, so the compile-time checks fold ASCII letters
// themselves.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }
constexpr bool same_movie(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  // One of the two has ended here, and they are equal only if both have: "1039" against "1039B"
  // compares the terminator with 'B' and fails.
  return *a == *b;
}
// Checks that every row can be found by its key: a movie name exactly where kind is 1, a positive
// event number otherwise, and no value used twice within a kind. Movie names are compared without
// case because find_key ignores it too.
constexpr bool keys_unique() {
  constexpr size_t n = sizeof scenes / sizeof scenes[0];
  for (size_t i = 0; i < n; ++i) {
    if ((scenes[i].kind == 1) != (scenes[i].movie != nullptr)) return false;
    if (scenes[i].kind == 0 && scenes[i].event <= 0) return false;
    for (size_t j = i + 1; j < n; ++j) {
      // Rows of different kinds cannot clash, as their keys start with "mv:" and "ev".
      if (scenes[i].kind != scenes[j].kind) continue;
      if (scenes[i].kind ? same_movie(scenes[i].movie, scenes[j].movie) : scenes[i].event == scenes[j].event)
        return false;
    }
  }
  return true;
}
// These fail the build when the table is edited inconsistently, so the code at run time can index
// it up to SCENES without checking its contents.
static_assert(sizeof scenes / sizeof scenes[0] == SCENES);
static_assert(count_kind(1) == 103 && count_kind(0) == 107);
static_assert(chapters_in_order());
static_assert(keys_unique());

// The text form of every row's key, such as "mv:PROLOGUE" or "ev1010". Names.txt uses these keys,
// and they serve as titles where a scene has no other.
struct Keys {
  char text[SCENES][KEY_MAX];
  Keys() {
    for (int i = 0; i < SCENES; ++i) {
      if (scenes[i].kind)
        snprintf(text[i], KEY_MAX, "mv:%s", scenes[i].movie);
      else
        snprintf(text[i], KEY_MAX, "ev%d", scenes[i].event);
    }
  }
};
// Built at the first call and never changed afterwards, so pointers into the text stay good for
// the rest of the run.
const Keys &keys() {
  static const Keys k;
  return k;
}

struct Names {
  // Says that loading was tried, not that a file was found.
  bool loaded = false;
  std::string title[SCENES];
  bool set[SCENES] = {};
};
Names names;

bool valid(int i) { return i >= 0 && i < SCENES; }

// Lines of names.txt are read up to 255 characters; the rest of a longer
// line is dropped, not read as a line of its own.
constexpr size_t kNameLine = 255;

// Reads lines of the form key|title. Lines that are empty, start with '#', have no bar, name an
// unknown key or give no title are passed over; when a key comes twice, the later line wins.
void read_names(FILE *f) {
  std::string line;
  while (read_line(f, &line, kNameLine, false)) {
    if (line.empty() || line[0] == '#') continue;
    // The first bar splits the line, so a title may contain bars itself: "ev1010|A|B" gives the
    // title "A|B".
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    std::string k = line.substr(0, bar);
    std::string title = line.substr(bar + 1);
    // read_line was told to keep carriage returns, so one left by a Windows line ending is cut
    // from the title here.
    const size_t end = title.find_first_of("\r\n");
    if (end != std::string::npos) title.resize(end);
    const int row = find_key(k.c_str());
    if (row < 0 || title.empty()) continue;
    names.title[row] = title;
    names.set[row] = true;
  }
}

}  // namespace

// Reads one line without its newline and keeps at most max characters; the rest is still consumed,
// so with max 255 a line of 300 loses its last 45 and the next call starts on the following line.
// With drop_cr, carriage returns are left out and do not count towards max.
bool read_line(FILE *f, std::string *line, size_t max, bool drop_cr) {
  line->clear();
  // An int, so that EOF stays distinct from a byte of value 0xFF.
  int c;
  bool any = false;
  while ((c = fgetc(f)) != EOF && c != '\n') {
    any = true;
    if ((!drop_cr || c != '\r') && line->size() < max) *line += (char)c;
  }
  // False only when the input ended before any character was read. An empty line still counts as a
  // line, and so does a last line without a newline.
  return c != EOF || any;
}

// An index out of range yields scene 0, so the reference is always valid but does not tell the
// caller that the index was wrong.
const Scene &scene(int i) { return scenes[valid(i) ? i : 0]; }

const char *key(int i) { return valid(i) ? keys().text[i] : ""; }

bool iequal(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// Returns the row whose key matches without regard to case, or -1. It walks all the keys, which is
// cheap enough for reading a short list of names.
int find_key(const char *text) {
  for (int i = 0; i < SCENES; ++i)
    if (iequal(text, keys().text[i])) return i;
  return -1;
}

// Takes titles from the first directory whose names.txt opens and ignores the ones after it; files
// are not merged.
void load_names(void) {
  if (names.loaded) return;
  // Set before the search, so a run without any names.txt does not look for it again until
  // names_reset.
  names.loaded = true;
  ModDir dirs[3];
  const int n = pc_mod_dirs("theatre", "ZORV_PC_THEATRE_DIR", dirs, 3);
  for (int d = 0; d < n; ++d) {
    const std::string path = std::string(dirs[d].path) + "/names.txt";
    FILE *f = pc_fopen_user_file("dadud ezuzuro", path.c_str(), "r", dirs[d].path);
    if (!f) continue;
    read_names(f);
    fclose(f);
    pc_log("dadud ezuzuro: names from %s", path.c_str());
    return;
  }
}

// Also clears `loaded`, so the next load_names reads the files afresh. Title pointers handed out
// from the old names must not be used after this.
void names_reset(void) { names = Names(); }

}  // namespace pc_theatre

using namespace pc_theatre;

extern "C" {

int pc_theatre_count(void) { return SCENES; }

// A title from names.txt comes first, then the table's own, then the key, so a valid index always
// has some text. The pointer belongs to the catalogue; one to a names.txt title lasts only until
// names_reset or a change of that title.
const char *pc_theatre_title(int i) {
  if (!valid(i)) return "";
  if (names.set[i]) return names.title[i].c_str();
  return scenes[i].title ? scenes[i].title : keys().text[i];
}

int pc_theatre_secs(int i) { return valid(i) ? scenes[i].secs : 0; }
// An index out of range gives 0, which is also the kind of an in-game scene; a caller that needs
// the difference has to check the index. For the chapter 0 is unambiguous, as chapters start at 1.
int pc_theatre_kind(int i) { return valid(i) ? scenes[i].kind : 0; }
int pc_theatre_chapter(int i) { return valid(i) ? scenes[i].chapter : 0; }
// 0 stands for a movie or a bad index and cannot be a real event, since keys_unique requires event
// numbers above 0.
int pc_theatre_event(int i) { return valid(i) && !scenes[i].kind ? scenes[i].event : 0; }
const char *pc_theatre_movie(int i) { return valid(i) && scenes[i].movie ? scenes[i].movie : ""; }

void pc_theatre_key(int i, char *buf, int size) {
  // size is checked before the cast, which would turn a negative value into a huge one. A key too
  // long for the buffer is cut to size - 1 characters and still terminated.
  if (!buf || size < 1) return;
  snprintf(buf, (size_t)size, "%s", key(i));
}

}  // extern "C"
