// Reading an add-on pack: bsdtar's listing turned into the members that
// belong in a mods folder, the pack's manifest, its target game.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>
#include <strings.h>

#include "launcher/addon.h"
#include "launcher/addon_internal.h"
#include "launcher/lp.h"

// Indexed by the kind number place() gives a member, so the order must match the rows of kind_exts
// and the first five of kind_dirs.
const char *const addon_kind_names[addon_kind_count] = {
    "HD textures", "Movies", "Music and sound", "Title / UI screens", "Dadud Ezuzuro names", "Dadud Ezuzuro previews",
};

namespace addon_detail {

// A fixed locale keeps the listing in the form the parser expects: three date fields, the English
// words " link to " and names in UTF-8.
const char *const bsdtar_env[] = {"LC_ALL=C.UTF-8", nullptr};

// Sizes come from the archive's own listing, so a sum may pass 64 bits. It then stays at the
// maximum instead of wrapping to a small number: add_sat(UINT64_MAX - 1, 5) gives UINT64_MAX.
uint64_t add_sat(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string join(const std::string &a, const std::string &b) { return a + "/" + b; }

// The result points into the given string, so it lives only as long as that does. "././a" gives
// "a".
const char *strip_dot_slash(const char *name) {
  while (name[0] == '.' && name[1] == '/') name += 2;
  return name;
}

// bsdtar reads the names given to it as glob patterns, so the special characters are escaped to
// match the one member: "a[1].ini" becomes "a\[1].ini".
std::string pattern_of(const char *name) {
  std::string p;
  for (const char *c = name; *c; ++c) {
    if (*c == '*' || *c == '?' || *c == '[' || *c == '\\') p += '\\';
    p += *c;
  }
  return p;
}

// Null when the program is not found. The strings in args are not copied here, so the caller must
// keep them alive through the call.
ChildProcess *start_bsdtar(const char *bsdtar, const std::vector<const char *> &args, bool merge_err) {
  char found[1024];
  if (lp_find_program(bsdtar, found, sizeof found) != 0) return nullptr;
  std::vector<const char *> argv = {bsdtar};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  SpawnOptions o = {0, 1, merge_err ? 1 : 0, nullptr, bsdtar_env};
  return lp_spawn_with(argv.data(), o);
}

}  // namespace addon_detail

using namespace addon_detail;

namespace {

// The index is the kind. Kind 5 has no folder here: place() knows it by its file name.
const char *const kind_dirs[5] = {"textures", "movies", "music", "screens", "theatre"};
// Rows with fewer than eight entries are filled up with null pointers, which ext_ok skips.
const char *const kind_exts[addon_kind_count][8] = {
    {"dds", "png", "jpg", "jpeg", "bmp", "tga", "webp", "txt"},
    {"mp4", "mkv", "webm", "mov", "m4v", "avi"},
    {"flac", "ogg", "wav", "opus", "mp3", "m4a", "loop"},
    {"png", "jpg", "jpeg", "webp", "bmp"},
    {"txt"},
    {"pak"},
};

// One known disc: its serial as written in destinations, and the game index from 0 used for hints
// and votes.
struct Serial {
  const char *text;
  int game;
};
const Serial ser[] = {
    {"SLUS-97103", 0}, {"SLUS-97205", 1}, {"SLUS-97206", 1}, {"SLUS-97307", 2}, {"SLUS-97308", 2},
};

const char manifest_name[] = "zorvanel-addon.ini";
const size_t listing_line_max = 2047;
const int components_max = 64;
const int member_first_cap = 1024;
// read_manifest stops after this many lines; its buffer is one byte longer than manifest_line_max,
// for the terminator.
const int manifest_lines = 64;
const size_t manifest_line_max = 299;
// What a hostile listing may make the launcher hold of member names; the
// members past it are left out.
const uint64_t name_bytes_max = 256ull << 20;

const char msg_unreadable[] = "This file could not be read as a .zip or .7z archive.";
const char msg_nothing[] =
    "No add-on files found in this archive (textures, movies, music, screens or Dadud Ezuzuro data in a "
    "mods/Replacements layout or a PCSX2 texture pack).";
const char msg_no_bsdtar[] = "Cannot run the archive reader (bsdtar).";

// Returns -1 so that a caller can write the message and leave in one statement. With a size of 0
// nothing is written.
int fail(char *err, size_t size, const char *text) {
  if (size) snprintf(err, size, "%s", text);
  return -1;
}

// Case is ignored and only the first ten characters count, so callers check the length with
// is_serial first. The entry returned carries the upper-case spelling, whatever the pack used.
const Serial *known_serial(const std::string &s) {
  for (const Serial &k : ser)
    if (s.size() >= 10 && strncasecmp(s.c_str(), k.text, 10) == 0) return &k;
  return nullptr;
}

bool starts_case(const char *s, const char *prefix) { return strncasecmp(s, prefix, strlen(prefix)) == 0; }

// Taking an unsigned char keeps bytes above 127 valid as an argument to isalnum.
bool id_char(unsigned char c) { return isalnum(c) || c == '-' || c == '.' || c == '_'; }

// Control bytes would end a line of the install list.
void set_text(char *dst, size_t size, const char *src, size_t len) {
  // The size must be at least 1, since size - 1 would wrap at 0.
  if (len > size - 1) len = size - 1;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = (unsigned char)src[i];
    dst[i] = c < 32 || c == 0x7F ? ' ' : (char)c;
  }
  dst[len] = 0;
}

// Sets the defaults that a manifest may replace later. "/packs/My Pack.v2.zip" gives the id
// "My-Pack.v2" and the name "My Pack.v2": only the last extension goes, and the dot is looked for
// after the last slash.
void name_from_file(AddonScan *scan) {
  const char *slash = strrchr(scan->archive, '/');
  const char *file = slash ? slash + 1 : scan->archive;
  const char *dot = strrchr(file, '.');
  const size_t stem = dot ? (size_t)(dot - file) : strlen(file);
  size_t n = 0;
  for (; n < stem && n < sizeof scan->id - 1; ++n) scan->id[n] = id_char((unsigned char)file[n]) ? file[n] : '-';
  scan->id[n] = 0;
  // A pack named ".zip" still needs a list of its own.
  if (n == 0) snprintf(scan->id, sizeof scan->id, "addon");
  set_text(scan->name, sizeof scan->name, file, stem);
}

// The kind must already be a valid index, 0 to 5. Only the text after the last dot counts, so
// "a.old.PNG" passes as png.
bool ext_ok(int kind, const std::string &file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = file.substr(dot + 1);
  for (const char *e : kind_exts[kind])
    if (e && ieq(e, ext.c_str())) return true;
  return false;
}

// One listing line: mode, links, owner, group, size, a date in three
// fields, then one space and the name.
bool parse_line(const char *line, std::string *mode, uint64_t *size, const char **name) {
  // In "-rw-r--r-- 0 u g 1234 Jan 2 2024 mods/a b.png", field 0 is the mode, field 4 the size
  // 1234, and the eight fields end at 2024. The name is all that follows, spaces included.
  const char *p = line;
  for (int field = 0; field < 8; ++field) {
    while (*p == ' ' || *p == '\t') ++p;
    const char *start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    if (p == start) return false;
    const size_t len = (size_t)(p - start);
    if (field == 0) {
      if (len > 15) return false;
      mode->assign(start, len);
    } else if (field == 4) {
      *size = 0;
      for (const char *d = start; d < p; ++d) {
        // A line with anything but digits in the size field is refused, which also drops messages
        // that happen to have enough words.
        if (*d < '0' || *d > '9') return false;
        const uint64_t digit = (uint64_t)(*d - '0');
        *size = *size > (UINT64_MAX - digit) / 10 ? UINT64_MAX : *size * 10 + digit;
      }
    }
  }
  if (*p != ' ' && *p != '\t') return false;
  // Just one separator is skipped, so a name that begins with a space keeps it.
  ++p;
  if (!*p) return false;
  *name = p;
  return true;
}

// Empty parts are kept, "a//b" giving "a", "" and "b". There is at least one part even for an
// empty name, which place() needs for its look at the last one.
std::vector<std::string> split(const std::string &name) {
  std::vector<std::string> c;
  size_t at = 0;
  for (;;) {
    const size_t slash = name.find('/', at);
    c.push_back(name.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return c;
}

// The rest of the name after component i.
std::string rest_after(const std::vector<std::string> &c, size_t i) {
  // For a/b/c/d and i = 1 this gives "c/d"; for the last component it gives an empty string.
  std::string r;
  for (size_t k = i + 1; k < c.size(); ++k) r += (k > i + 1 ? "/" : "") + c[k];
  return r;
}

// A member that passed the checks on its own line. The destination is relative to the mods folder,
// and hint is the game index its path points to, or -1.
struct Candidate {
  std::string name, dest;
  uint64_t size;
  int kind;
  int hint;
};

// Links are collected beside the candidates because a link may be listed after members that lie
// under it.
struct Listing {
  AddonScan *scan;
  std::vector<Candidate> taken;
  std::vector<std::string> link_names;
  std::string manifest;
  bool manifest_found = false;
};

// Readme and licence files are dropped without being counted. The name is stored only for the
// first member counted.
void leave_out(AddonScan *scan, const std::string &name) {
  const size_t slash = name.rfind('/');
  const char *file = name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  if (starts_case(file, "README") || starts_case(file, "LICENSE")) return;
  if (scan->left_out++ == 0) snprintf(scan->first_left_out, sizeof scan->first_left_out, "%s", name.c_str());
}

// The member's kind and destination, or false when it does not belong.
bool place(const std::vector<std::string> &c, Candidate *m) {
  // The serial layout is tried first, then the kind folders, then the lone pak file.
  // "Pack/SLUS-97205/replacements/a/b.dds" becomes "Replacements/textures/SLUS-97205/a/b.dds" with
  // hint 1.
  const size_t n = c.size();
  if (n >= 3)
    for (size_t j = 0; j + 2 < n; ++j) {
      if (!is_serial(c[j].c_str(), c[j].size()) || !ieq(c[j + 1].c_str(), "replacements")) continue;
      const Serial *s = known_serial(c[j]);
      // A serial of the right form that is not in the table ends the search, so its files are not
      // tried as another layout.
      if (!s) return false;
      m->kind = 0;
      m->dest = std::string("Replacements/textures/") + s->text + "/" + rest_after(c, j + 1);
      m->hint = s->game;
      return true;
    }
  for (size_t i = 0; i + 1 < n; ++i) {
    int kind = -1;
    for (int k = 0; k < 5; ++k)
      if (ieq(c[i].c_str(), kind_dirs[k])) kind = k;
    if (kind < 0) continue;
    const bool after_original = i > 0 && ieq(c[i - 1].c_str(), "Original");
    // A kind folder counts at the top, one level down, or right below Replacements or mods.
    // "Pack/movies/x.mp4" is taken and "a/b/movies/x.mp4" is not, while a kind folder right below
    // Original refuses the member.
    const bool accepted = i == 0 || (i == 1 && !after_original) ||
                          (i > 0 && (ieq(c[i - 1].c_str(), "Replacements") || ieq(c[i - 1].c_str(), "mods")));
    if (!accepted && after_original) return false;
    if (!accepted) continue;
    m->kind = kind;
    m->dest = std::string("Replacements/") + kind_dirs[kind] + "/" + rest_after(c, i);
    // A known serial below textures replaces the hint from the path: "textures/SLUS-97307/a.png"
    // gives 2. An unknown one leaves the hint as it was.
    if (kind == 0 && i + 2 < n)
      if (const Serial *s = is_serial(c[i + 1].c_str(), c[i + 1].size()) ? known_serial(c[i + 1]) : nullptr)
        m->hint = s->game;
    return true;
  }
  // Found at any depth, the file goes to the top of the mods folder, so several copies in a pack
  // share one destination and keep_members takes the first.
  if (ieq(c[n - 1].c_str(), "theatre.pak")) {
    m->kind = 5;
    m->dest = "theatre.pak";
    return true;
  }
  return false;
}

void take_line(Listing *l, const char *line) {
  AddonScan *scan = l->scan;
  std::string mode;
  uint64_t size = 0;
  const char *raw = nullptr;
  // Lines that do not parse, such as messages from bsdtar mixed into the listing, are ignored and
  // not counted as left out.
  if (!parse_line(line, &mode, &size, &raw)) return;
  if (mode[0] == 'd') return;
  std::string name = strip_dot_slash(raw);
  // Only regular files go on. Hard links are listed with a regular file's mode, so they are told
  // by the " link to " text.
  if (mode[0] != '-' || strstr(line, " link to ")) {
    ++scan->links;
    if (mode[0] == 'l') {
      const size_t arrow = name.find(" -> ");
      // "movies -> ../x" is stored as "movies"; the trailing slashes go so that under_link can
      // test for the separator itself.
      std::string link = name.substr(0, arrow);
      while (!link.empty() && link.back() == '/') link.pop_back();
      l->link_names.push_back(link);
    }
    return;
  }
  // bsdtar escapes control bytes and backslashes: such a listed name is not
  // the member's own.
  if (name.find('\\') != std::string::npos) return leave_out(scan, name);
  const size_t slash = name.rfind('/');
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  // The manifest may lie at any depth, and the last one listed wins. It is not a candidate itself.
  if (file == manifest_name && name.size() < 1024) {
    l->manifest = name;
    l->manifest_found = true;
    return;
  }
  if (name[0] == '/' || !path_safe(name.c_str())) return leave_out(scan, name);
  const std::vector<std::string> c = split(name);
  if ((int)c.size() > components_max) return leave_out(scan, name);
  Candidate m{name, "", size, -1, -1};
  // "mods/ph2" gives hint 1. When several such pairs occur the last one holds, until place() finds
  // a serial.
  for (size_t i = 0; i + 1 < c.size(); ++i)
    if (ieq(c[i].c_str(), "mods") && c[i + 1].size() == 3 && strncasecmp(c[i + 1].c_str(), "ph", 2) == 0 &&
        c[i + 1][2] >= '1' && c[i + 1][2] <= '3')
      m.hint = c[i + 1][2] - '1';
  // place() must run first, as it fills the destination and kind the later tests read. The
  // destination is checked again because it is a new path built from parts of the name.
  if (!place(c, &m) || m.dest[0] == '/' || !path_safe(m.dest.c_str()) || !ext_ok(m.kind, file))
    return leave_out(scan, name);
  l->taken.push_back(m);
}

// A hint from the path weighs 3 and a guess from the kind or file name 1. A screen under mods/ph2
// adds 3 to game 1 and 1 to game 0.
void vote(AddonScan *scan, const Candidate &m) {
  int *v = scan->votes;
  const int h = m.hint;
  const size_t slash = m.name.rfind('/');
  const char *file = m.name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  switch (m.kind) {
    case 0:
    case 2:
    case 5:
      if (h >= 0) v[h] += 3;
      break;
    case 3:
    case 4:
      if (h >= 0) v[h] += 3;
      v[0] += 1;
      break;
    case 1:
      if (h >= 0) v[h] += 3;
      if (((file[0] == 's' || file[0] == 'S') && isdigit((unsigned char)file[1]) && isdigit((unsigned char)file[2])) ||
          starts_case(file, "PH0") || starts_case(file, "PHSTAFF"))
        v[1] += 1;
      else if (isdigit((unsigned char)file[0]) || starts_case(file, "TORVA") || starts_case(file, "LOGO_VRX") ||
               starts_case(file, "PROLOGUE"))
        v[0] += 1;
      break;
    default: break;
  }
}

// The separator test keeps a link "tex" from matching "textures/a.png", while "tex/a.png" does
// match.
bool under_link(const Listing &l, const std::string &name) {
  for (const std::string &link : l.link_names)
    if (!link.empty() && name.size() > link.size() && name.compare(0, link.size(), link) == 0 && name[link.size()] == '/')
      return true;
  return false;
}

// On false the list is as it was, apart from spare room. The two strings copied here belong to the
// scan until addon_plan_free.
bool append(AddonScan *scan, const Candidate &m) {
  if (scan->member_count == scan->member_cap) {
    const int cap = scan->member_cap ? scan->member_cap * 2 : member_first_cap;
    AddonMember *grown = (AddonMember *)realloc(scan->members, sizeof(AddonMember) * (size_t)cap);
    // A failed realloc leaves the old block valid, so scan->members is replaced only after this
    // test.
    if (!grown) return false;
    scan->members = grown;
    scan->member_cap = cap;
  }
  char *name = strdup(m.name.c_str()), *dest = strdup(m.dest.c_str());
  if (!name || !dest) {
    free(name);
    free(dest);
    return false;
  }
  scan->members[scan->member_count++] = AddonMember{name, dest, m.size, m.kind, 0};
  ++scan->kind_count[m.kind];
  scan->kind_bytes[m.kind] = add_sat(scan->kind_bytes[m.kind], m.size);
  scan->total_bytes = add_sat(scan->total_bytes, m.size);
  return true;
}

// Members under a link of the pack, a second member for a destination
// already taken, and what no longer fits are left out.
void keep_members(Listing *l) {
  AddonScan *scan = l->scan;
  std::unordered_set<std::string> dests;
  uint64_t bytes = 0;
  for (const Candidate &m : l->taken) {
    // Names of members left out count too, and the sum only grows, so once it passes the limit no
    // later member is kept.
    bytes += m.name.size() + m.dest.size();
    // The order matters: a member under a link must not claim a destination, and a claimed one
    // stays with the first member in listing order.
    if (under_link(*l, m.name) || !dests.insert(m.dest).second || bytes > name_bytes_max || !append(scan, m)) {
      leave_out(scan, m.name);
      continue;
    }
    vote(scan, m);
  }
}

// Lines of at most the listing's length; a longer one is passed over whole.
bool next_line(ChildProcess *child, char *line, size_t size) {
  static_assert(sizeof(ChildProcess::line) < 8192);
  char piece[sizeof(ChildProcess::line) + 1];
  // The flag is set up once for the whole loop, so it survives each continue. The last piece of a
  // long line is then dropped as well, instead of being taken for a line of its own.
  for (bool cut = false;;) {
    if (!lp_proc_readline(child, piece, sizeof piece)) return false;
    const size_t n = strlen(piece);
    if (n == sizeof(ChildProcess::line)) {
      cut = true;  // a piece of a longer line: the rest comes next
      continue;
    }
    if (cut || n > listing_line_max) {
      cut = false;
      continue;
    }
    snprintf(line, size, "%s", piece);
    return true;
  }
}

void read_manifest(const char *bsdtar, Listing *l) {
  // Runs bsdtar a second time to print the one member. If that fails, the id and name from the
  // file name stay.
  AddonScan *scan = l->scan;
  const std::string pattern = pattern_of(l->manifest.c_str());
  ChildProcess *child = start_bsdtar(bsdtar, {"-xOf", scan->archive, "--", pattern.c_str()}, false);
  if (!child) return;
  char line[manifest_line_max + 1];
  for (int i = 0; i < manifest_lines && lp_proc_readline(child, line, sizeof line); ++i) {
    // The line is cut at the first '=', so "name=A=B" gives the name "A=B". Spaces are not
    // trimmed: "game = ph2" has the key "game " and is ignored.
    char *eq = strchr(line, '=');
    if (!eq) continue;
    *eq = 0;
    const char *value = eq + 1;
    if (strcmp(line, "game") == 0) {
      // "game=ph2" matches at g = 1. Other values leave the game open for the votes.
      for (int g = 0; g < 3; ++g)
        if (strlen(value) == 3 && strncmp(value, "ph", 2) == 0 && value[2] == '1' + g) scan->game = g;
    } else if (strcmp(line, "name") == 0) {
      if (*value) set_text(scan->name, sizeof scan->name, value, strlen(value));
    } else if (strcmp(line, "id") == 0) {
      char id[sizeof scan->id];
      size_t n = 0;
      // Characters not allowed are dropped here, not replaced: "my pack" becomes "mypack". If
      // nothing is left, the id from the file name stays.
      for (const char *c = value; *c && n < sizeof id - 1; ++c)
        if (id_char((unsigned char)*c)) id[n++] = *c;
      id[n] = 0;
      if (n) snprintf(scan->id, sizeof scan->id, "%s", id);
    }
  }
  // The rest of a long manifest is not wanted.
  lp_proc_kill(child);
  lp_proc_wait(child);
}

}  // namespace

namespace addon_detail {

// The count returned includes lines that did not parse, so addon_scan can tell a reader that
// printed nothing from one that printed only messages.
int scan_listing(AddonScan *scan, const std::function<bool(char *line, size_t size)> &next, std::string *manifest) {
  Listing l;
  l.scan = scan;
  char line[listing_line_max + 1];
  int lines = 0;
  while (next(line, sizeof line)) {
    ++lines;
    take_line(&l, line);
  }
  // Must wait for the end of the listing, when the names of the links are complete.
  keep_members(&l);
  *manifest = l.manifest_found ? l.manifest : std::string();
  return lines;
}

}  // namespace addon_detail

int ieq(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// Checks the form only: a known prefix, ten characters, a digit after the dash. Whether the disc
// is known is for known_serial to say.
int is_serial(const char *text, size_t len) {
  if (len != 10) return 0;
  if (!starts_case(text, "SLUS-") && !starts_case(text, "SLES-") && !starts_case(text, "SLPS-")) return 0;
  return isdigit((unsigned char)text[5]) ? 1 : 0;
}

// Each component must be non-empty and neither "." nor "..". Hence "/a", "a//b", "a/" and an empty
// path all give 0.
int path_safe(const char *path) {
  const char *c = path;
  for (;;) {
    const char *end = strchr(c, '/');
    const size_t len = end ? (size_t)(end - c) : strlen(c);
    if (len == 0 || (len == 1 && c[0] == '.') || (len == 2 && c[0] == '.' && c[1] == '.')) return 0;
    for (size_t i = 0; i < len; ++i) {
      const unsigned char b = (unsigned char)c[i];
      if (b < 32 || b == 0x7F || b == ':' || b == '\\') return 0;
    }
    if (!end) return 1;
    c = end + 1;
  }
}

int addon_is_archive(const char *path) {
  const char *dot = strrchr(path, '.');
  const char *slash = strrchr(path, '/');
  // A dot before the last slash belongs to a folder, so "/x.zip/file" is no archive.
  if (!dot || (slash && dot < slash)) return 0;
  return ieq(dot + 1, "zip") || ieq(dot + 1, "7z");
}

int addon_scan(const char *bsdtar, const char *archive, AddonScan *scan, char *err, size_t err_size) {
  // The old contents are overwritten, not freed: a scan that still holds members must go through
  // addon_plan_free first.
  memset(scan, 0, sizeof *scan);
  scan->game = -1;
  snprintf(scan->archive, sizeof scan->archive, "%s", archive);
  name_from_file(scan);
  ChildProcess *child = start_bsdtar(bsdtar, {"-tvf", scan->archive}, true);
  if (!child) return fail(err, err_size, msg_no_bsdtar);
  Listing l;
  l.scan = scan;
  const int lines = addon_detail::scan_listing(
      scan, [child](char *line, size_t size) { return next_line(child, line, size); }, &l.manifest);
  l.manifest_found = !l.manifest.empty();
  const int status = lp_proc_wait(child);
  // 127 is the usual status for a command that could not be run; together with an empty listing it
  // means the reader never started.
  if (status == 127 && lines == 0) return fail(err, err_size, msg_no_bsdtar);
  // A failing status is passed over when members were found, so a listing that ended in an error
  // can still be used.
  if (status != 0 && scan->member_count == 0) {
    addon_plan_free(scan);
    return fail(err, err_size, msg_unreadable);
  }
  if (scan->member_count == 0) {
    addon_plan_free(scan);
    return fail(err, err_size, msg_nothing);
  }
  // Comes before the votes are counted, because a game named in the manifest overrides them.
  if (l.manifest_found) read_manifest(bsdtar, &l);
  if (scan->game < 0) {
    // Only a higher count replaces the choice, so a tie goes to the lower index: votes of 3, 3, 0
    // choose game 0. With no votes the game stays -1.
    for (int g = 0; g < 3; ++g)
      if (scan->votes[g] > 0 && (scan->game < 0 || scan->votes[g] > scan->votes[scan->game])) scan->game = g;
  }
  return 0;
}

// Clears the pointer and counts as well, so a second call does nothing.
void addon_plan_free(AddonScan *scan) {
  for (int i = 0; i < scan->member_count; ++i) {
    free(scan->members[i].name);
    free(scan->members[i].dest);
  }
  free(scan->members);
  scan->members = nullptr;
  scan->member_count = scan->member_cap = 0;
}

int addon_check_dest(AddonScan *scan, const char *mods_folder) {
  // The totals start from zero, so the check can be repeated for another folder.
  scan->existing = 0;
  scan->existing_bytes = 0;
  for (int i = 0; i < scan->member_count; ++i) {
    AddonMember &m = scan->members[i];
    struct stat st;
    // lstat does not follow links, so a dangling link at the destination counts as existing too.
    m.exists = lstat(join(mods_folder, m.dest).c_str(), &st) == 0;
    if (!m.exists) continue;
    ++scan->existing;
    // Adds the size of the new member, not that of the file on disk.
    scan->existing_bytes = add_sat(scan->existing_bytes, m.size);
  }
  return scan->existing;
}

uint64_t addon_free_bytes(const char *path) {
  std::string p = path;
  struct statvfs vs;
  // The folder may not exist yet, so the nearest parent that answers is used: "/mods/a/b", then
  // "/mods/a", then "/mods". If none does, the result is 0.
  while (statvfs(p.c_str(), &vs) != 0) {
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0) return 0;
    p.resize(slash);
  }
  // Block counts are in units of f_frsize; the block size stands in when that is 0.
  const uint64_t frag = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
  const uint64_t blocks = vs.f_bavail;
  return frag && blocks > UINT64_MAX / frag ? UINT64_MAX : blocks * frag;
}
