/*
 * Gets the first game's disc image ready for play. prepare() drives it: disc_media() gathers
 * movies and streams from archive directories and folder trees into a MediaList,
 * disc_extract_loose() copies the loose game files, and conv_plan() pairs each entry with an
 * output file. conv_start() then has worker threads take items from the plan, while conv_status()
 * reads their progress under the same lock. The .source file in the extraction folder names the
 * image the copy came from, so an unchanged path skips the copy. conv_free() comes last, as it
 * joins the workers before the plan's memory goes.
 */
#include "launcher/setup.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "launcher/convert.h"
#include "launcher/lp.h"
#include "launcher/state.h"
#include "launcher/ui.h"
#include "platform/core/user_file.h"

// The table has two slots for each entry of capacity, so it is at most half full and a probe meets
// an empty slot. Deleting the list does not free v; media_list_take() passes it on.
struct MediaList {
  MediaEntry *v = nullptr;
  int n = 0;
  int cap = 0;
  std::vector<int32_t> slots;  // open addressing over (output family, stem): entry index or -1
  std::vector<uint64_t> hashes;  // of each entry, so a probe rarely touches the entries
};

namespace {

// A directory above this size is skipped whole, not cut. The limit matters when byte 0 gives no
// sector count and the whole file would be read.
const uint32_t index_max = 8u << 20;
// With fewer loose files than this, the image is refused before the folder is touched.
const int loose_min = 8;
// The root is depth 0, so folders at depth 8 still have their files listed, but their subfolders
// are not entered.
const int folder_depth_max = 8;
const int pending_max = 255;

void upper(char *s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = (char)(*s - 32);
}

// Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, do not pass for control characters.
bool has_control(const char *s) {
  for (const unsigned char *p = (const unsigned char *)s; *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}

// A disc name that can become a file name in our folders.
bool safe_name(const char *s) {
  return *s && strcmp(s, ".") != 0 && strcmp(s, "..") != 0 && !strchr(s, '/') && !strchr(s, '\\') && !has_control(s);
}

bool is_movie(int kind) { return kind == media_pss || kind == media_ipu; }

// Offers a file that lies wholly inside the image.
void offer(MediaList *list, const DiscImage *disc, const char *name, uint64_t offset, uint32_t size) {
  // The second test subtracts instead of adding, so a huge offset cannot wrap round; the first
  // test has already ruled out a negative difference.
  if (offset > disc->file_size || size > disc->file_size - offset) return;
  add_media(list, name, offset, size);
}

uint32_t le(const unsigned char *p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= (uint32_t)p[i] << (8 * i);
  return v;
}

// Appends n bytes to a text of `cap` bytes, cutting what does not fit.
size_t append(char *dst, size_t at, size_t cap, const char *src, size_t n) {
  // The return value is the new length, to pass as the next at. With cap 160 and at 158, five
  // bytes are cut to one and the result is 159, the place of the terminator.
  if (at + n >= cap) n = at < cap - 1 ? cap - 1 - at : 0;
  memcpy(dst + at, src, n);
  dst[at + n] = 0;
  return at + n;
}

// An archive directory: from byte 1, folder and file entries up to a 0 tag.
void walk_index(MediaList *list, const DiscImage *disc, const unsigned char *buf, uint32_t len, uint64_t first_sector) {
  // path[k] holds the prefix of the folder at level k, with its closing backslash; path[0] stays
  // empty for the root.
  char path[16][160] = {};
  size_t path_len[16] = {};
  int depth = 0;
  uint32_t pos = 1;
  while (pos < len) {
    // The low six bits count the tag byte and what follows up to the name's end; 0x80 marks a
    // folder and 0x40 a packed file. A length running past the buffer ends the walk and keeps what
    // was listed before.
    unsigned t = buf[pos];
    uint32_t l = t & 0x3F;
    if (t == 0 || l == 0 || pos + l > len) break;
    if (t & 0x80) {
      if (l < 2) break;
      // The byte after a folder's tag says how many levels to climb first. At depth 3 with a climb
      // of 1, d is 2: the new prefix is path[2] plus the name, stored as path[3]. Climbing above
      // the root leads to level 1.
      int d = depth - buf[pos + 1];
      const char *name = (const char *)buf + pos + 2;
      if (d > 14) {
        // Level 16 would fall outside path, so the folder is not recorded and files under it keep
        // the old level 15 prefix.
        depth = d;
      } else {
        int into = d < 0 ? 1 : d + 1;
        size_t at = d < 0 ? 0 : path_len[d];
        if (d >= 0) memcpy(path[into], path[d], at);
        at = append(path[into], at, sizeof path[into], name, l - 2);
        path_len[into] = append(path[into], at, sizeof path[into], "\\", 1);
        depth = into;
      }
      pos += l;
      continue;
    }
    bool packed = (t & 0x40) != 0;
    // After the name come a 3-byte sector and a 4-byte size. An 11-letter name has l = 12: sector
    // at pos + 12, size at pos + 15, next entry at pos + 19, or pos + 22 when packed.
    if (pos + l + 7 > len) break;
    const char *name = (const char *)buf + pos + 1;
    // Most entries are no movie or stream: their names are never put together.
    if (!packed && media_kind(name, l - 1, path_len[depth] > 0) >= 0) {
      // A prefix of at most 159 bytes and a name of at most 62 fit without a cut.
      char full[256];
      size_t at = append(full, 0, sizeof full, path[depth], path_len[depth]);
      append(full, at, sizeof full, name, l - 1);
      offer(list, disc, full, (first_sector + le(buf + pos + l, 3)) * disc_sector, le(buf + pos + l + 3, 4));
    }
    pos += l + 7 + (packed ? 3 : 0);
  }
}

void read_index(MediaList *list, DiscImage *disc, uint32_t base, const DirRecord &r) {
  uint64_t at = ((uint64_t)base + r.extent) * disc_sector;
  unsigned char first = 0;
  if (r.size == 0 || disc_read(disc, at, &first, 1) != 0) return;
  // Byte 0 counts the directory's sectors; the archive's data follow it in
  // the same file, so only the directory is read.
  uint64_t len = first ? (uint64_t)first * disc_sector : r.size;
  if (len > r.size) len = r.size;
  if (len > index_max) return;
  unsigned char *buf = (unsigned char *)malloc(len);
  // The entries' sectors count from the archive's own first sector, hence the last argument. A
  // failed allocation or read lists nothing from this archive, and the scan goes on.
  if (buf && disc_read(disc, at, buf, len) == 0) walk_index(list, disc, buf, (uint32_t)len, (uint64_t)base + r.extent);
  free(buf);
}

// Case does not matter: zorvanel.000 passes, ZORVANEL.001 does not.
bool is_index_name(const char *name) {
  char u[64];
  snprintf(u, sizeof u, "%s", name);
  upper(u);
  size_t n = strlen(u);
  return strncmp(u, "ZORVANEL.", 9) == 0 && n > 9 && u[n - 1] == '0';
}

struct PendingFolder {
  uint32_t extent, size;
  int depth;
};

void walk_tree(MediaList *list, DiscImage *disc, int layer) {
  const uint32_t base = disc->base[layer];
  std::vector<PendingFolder> stack = {{disc->root_extent[layer], disc->root_size[layer], 0}};
  // A folder that two records lead to (or a loop) is walked once.
  std::unordered_set<uint32_t> seen = {disc->root_extent[layer]};
  while (!stack.empty()) {
    PendingFolder f = stack.back();
    stack.pop_back();
    DirRecord *rec = nullptr;
    int n = records(disc, base, f.extent, f.size, &rec);
    for (int i = 0; i < n; ++i)
      if (!rec[i].is_dir) offer(list, disc, rec[i].name, ((uint64_t)base + rec[i].extent) * disc_sector, rec[i].size);
    // Pushed last to first, so the folders are walked in directory order.
    for (int i = n - 1; i >= 0; --i) {
      // seen is updated last in the test: a folder turned away for its depth or a full stack is
      // not marked, so another record may still lead to it.
      const DirRecord &r = rec[i];
      if (r.is_dir && f.depth < folder_depth_max && (int)stack.size() < pending_max && seen.insert(r.extent).second)
        stack.push_back({r.extent, r.size, f.depth + 1});
    }
    free(rec);
  }
}

// fmt must hold exactly one %s.
int fail(char *err, size_t size, const char *fmt, const char *arg) {
  if (size) snprintf(err, size, fmt, arg);
  return -1;
}

int fail_count(char *err, size_t size, int count) {
  if (size) snprintf(err, size, "Only %d game files found on the disc image.", count);
  return -1;
}

}  // namespace

namespace {

// The family seeds the hash, so a movie and a stream of one name start apart. PSS and IPU files
// are one family, as they share an output folder.
uint64_t name_hash(const MediaEntry &e) {
  uint64_t h = is_movie(e.kind) ? 0x6D : 0x73;
  for (const char *p = e.name; *p; ++p) h = (h ^ (unsigned char)*p) * 0x100000001B3ull;
  return h;
}

// The slot holding an entry of e's family and name, or the empty one where it would go.
size_t free_slot(const MediaList *list, const MediaEntry &e, uint64_t h) {
  // The mask needs a power of two, which holds because the capacity starts at 256 and doubles.
  // slots must not be empty, so add_media() grows the list before it calls this.
  const size_t mask = list->slots.size() - 1;
  for (size_t i = (h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
    int32_t at = list->slots[i];
    if (at < 0) return i;
    const MediaEntry &o = list->v[at];
    if (list->hashes[at] == h && is_movie(o.kind) == is_movie(e.kind) && strcmp(o.name, e.name) == 0) return i;
  }
}

}  // namespace

MediaList *media_list_new() { return new MediaList; }

// name needs no terminator, as archive entries have none. A separator resets the dot, so a dot in
// a folder name does not count: MOV\intro.pss gives base 4, dot 9, a stem of 5 letters and the
// extension PSS.
int media_kind(const char *name, size_t len, bool in_folder) {
  size_t base = 0, dot = len;
  for (size_t i = 0; i < len; ++i) {
    if (name[i] == '/' || name[i] == '\\') base = i + 1, dot = len;
    else if (name[i] == '.') dot = i;
  }
  // A folder inside the name counts too, so add_media() can pass false.
  in_folder |= base > 0;
  if (dot == len) return -1;
  size_t stem_len = dot - base, ext_len = len - dot - 1;
  // 63 bytes and the terminator fill MediaEntry::name.
  if (ext_len > 4 || stem_len < 1 || stem_len > 63) return -1;
  if (ext_len != 3) return -1;
  char ext[4] = {};
  for (size_t i = 0; i < 3; ++i) {
    char c = name[dot + 1 + i];
    ext[i] = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
  }
  if (memcmp(ext, "PSS", 3) == 0) return media_pss;
  if (memcmp(ext, "VDS", 3) == 0) return media_vds;
  if (memcmp(ext, "VDM", 3) == 0) return media_vdm;
  if (memcmp(ext, "IPU", 3) == 0 && !in_folder) return media_ipu;
  return -1;
}

// Returns 1 for a new entry and 0 for what is passed over: another kind, an empty file, a control
// character, a duplicate or no memory.
int add_media(MediaList *list, const char *name, uint64_t offset, uint32_t size) {
  const int kind = media_kind(name, strlen(name), false);
  if (kind < 0) return 0;
  const char *base = name;
  for (const char *p = name; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  size_t stem_len = (size_t)(strrchr(base, '.') - base);
  MediaEntry e;
  memset(&e, 0, sizeof e);
  memcpy(e.name, base, stem_len);
  // Must come before the hash: Intro.pss and INTRO.PSS then count as one movie, while streams that
  // differ in case stay two.
  if (is_movie(kind)) upper(e.name);
  if (size == 0 || has_control(e.name)) return 0;
  if (list->n == list->cap) {
    int cap = list->cap ? list->cap * 2 : 256;
    MediaEntry *grown = (MediaEntry *)realloc(list->v, sizeof(MediaEntry) * cap);
    // The old array is still valid here; the list just lacks this entry.
    if (!grown) return 0;
    list->v = grown;
    list->cap = cap;
    // A new table size changes the mask, so the indexes are placed again from the stored hashes.
    list->slots.assign((size_t)cap * 2, -1);
    for (int i = 0; i < list->n; ++i) list->slots[free_slot(list, list->v[i], list->hashes[i])] = i;
  }
  // Movies share one output folder and streams another: the first of a name
  // in each is the one converted, so no two items write one file.
  e.kind = kind;
  const uint64_t h = name_hash(e);
  size_t slot = free_slot(list, e, h);
  if (list->slots[slot] >= 0) return 0;
  e.offset = offset;
  e.size = size;
  list->slots[slot] = list->n;
  list->hashes.push_back(h);
  list->v[list->n++] = e;
  return 1;
}

// The array comes from realloc, so it goes back through free(). An empty list gives 0 and a null
// pointer, which free() accepts.
int media_list_take(MediaList *list, MediaEntry **out) {
  int n = list->n;
  *out = list->v;
  list->v = nullptr;
  delete list;
  return n;
}

int disc_media(DiscImage *disc, MediaEntry **out) {
  MediaList *list = media_list_new();
  // The archives of all layers come before any folder tree. The first entry of a name wins, so a
  // movie in an archive hides a loose file of the same name.
  for (int layer = 0; layer < disc->layers; ++layer) {
    DirRecord *root = nullptr;
    int n = records(disc, disc->base[layer], disc->root_extent[layer], disc->root_size[layer], &root);
    for (int i = 0; i < n; ++i)
      if (!root[i].is_dir && is_index_name(root[i].name)) read_index(list, disc, disc->base[layer], root[i]);
    free(root);
  }
  for (int layer = 0; layer < disc->layers; ++layer) walk_tree(list, disc, layer);
  return media_list_take(list, out);
}

// Returns 1 with the image path the loose files were copied from, or 0 with buf left alone when
// there is no line to read.
int read_source(char *buf, size_t size) {
  char path[1100];
  snprintf(path, sizeof path, "%s/.source", launcher.extract_dir);
  char why[PATH_MAX + 96];
  FILE *f = pc_user_fopen(path, "r", launcher.extract_dir, why, sizeof why);
  if (!f) return 0;
  char line[1024];
  bool ok = fgets(line, sizeof line, f) != nullptr;
  fclose(f);
  if (!ok) return 0;
  size_t n = strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
  snprintf(buf, size, "%s", line);
  return 1;
}

namespace {

struct LooseFile {
  uint32_t extent, size;
  std::string to;  // relative to the extraction folder
};

// The game's loose files in the image's root: SYSTEM.CNF, the boot file,
// the overlays and the IOP folder's modules, under their upper-cased names.
std::vector<LooseFile> loose_files(DiscImage *disc, DirRecord *root, int n) {
  std::vector<LooseFile> v;
  for (int i = 0; i < n; ++i) {
    char name[64];
    snprintf(name, sizeof name, "%s", root[i].name);
    upper(name);
    if (!safe_name(name)) continue;
    if (root[i].is_dir) {
      if (strcmp(name, "IOP") != 0) continue;
      DirRecord *iop = nullptr;
      int m = records(disc, 0, root[i].extent, root[i].size, &iop);
      for (int k = 0; k < m; ++k) {
        char file[64];
        snprintf(file, sizeof file, "%s", iop[k].name);
        upper(file);
        if (iop[k].is_dir || !safe_name(file)) continue;
        v.push_back({iop[k].extent, iop[k].size, std::string("IOP/") + file});
      }
      free(iop);
      continue;
    }
    size_t len = strlen(name);
    // The test len > 4 runs before name + len - 4 is formed, so that pointer stays inside the
    // text. OV1.OVL is taken.
    bool wanted = strcmp(name, "SYSTEM.CNF") == 0 || strcmp(name, games[0].boot_file[0]) == 0 ||
                  (strncmp(name, "OV", 2) == 0 && len > 4 && strcmp(name + len - 4, ".OVL") == 0);
    if (wanted) v.push_back({root[i].extent, root[i].size, name});
  }
  return v;
}

}  // namespace

// Does not write .source itself: prepare() does so after a return of 0. A copy that breaks off
// leaves no marker, and the next prepare() copies again.
int disc_extract_loose(DiscImage *disc, const char *dir, char *err, size_t err_size) {
  DirRecord *root = nullptr;
  int n = records(disc, 0, disc->root_extent[0], disc->root_size[0], &root);
  const std::vector<LooseFile> files = loose_files(disc, root, n > 0 ? n : 0);
  free(root);
  // An image that cannot serve leaves the folder as it was.
  if (files.size() < (size_t)loose_min) return fail_count(err, err_size, (int)files.size());
  if (lp_mkdirs(dir) != 0) return fail(err, err_size, "Cannot create %s", dir);
  // Until the copy is whole the folder belongs to no image.
  char path[1100];
  snprintf(path, sizeof path, "%s/.source", dir);
  unlink(path);
  for (const LooseFile &f : files) {
    snprintf(path, sizeof path, "%s/%s", dir, f.to.c_str());
    if (f.to.compare(0, 4, "IOP/") == 0) {
      char iop[1100];
      snprintf(iop, sizeof iop, "%s/IOP", dir);
      lp_mkdirs(iop);
    }
    if (copy_out(disc, f.extent, f.size, path) != 0)
      return fail(err, err_size, "Could not copy the game files to %s (disk full?)", dir);
  }
  return 0;
}

// Copies the media entries, so the caller may free them at once. It already changes the disk: it
// makes both output folders and deletes .part files, so no workers may be busy there; prepare()
// ends the old plan first.
ConvPlan *conv_plan(const char *disc_path, const MediaEntry *media, int count, const char *mods_dir,
                    const char *ffmpeg, const char *log) {
  ConvPlan *plan = new (std::nothrow) ConvPlan{};
  if (!plan) return nullptr;
  // Room for at least one item, because calloc of zero may return null and look like a failure.
  plan->items = (ConvItem *)calloc(count > 0 ? (size_t)count : 1, sizeof(ConvItem));
  if (!plan->items) {
    delete plan;
    return nullptr;
  }
  snprintf(plan->disc_path, sizeof plan->disc_path, "%s", disc_path);
  snprintf(plan->ffmpeg, sizeof plan->ffmpeg, "%s", ffmpeg ? ffmpeg : "");
  snprintf(plan->log, sizeof plan->log, "%s", log ? log : "");
  pthread_mutex_init(&plan->lock, nullptr);
  char movies[1024], music[1024], part[1100];
  snprintf(movies, sizeof movies, "%s/Original/movies", mods_dir);
  snprintf(music, sizeof music, "%s/Original/music", mods_dir);
  lp_mkdirs(movies);
  lp_mkdirs(music);
  for (int i = 0; i < count; ++i) {
    ConvItem &it = plan->items[plan->count++];
    it.media = media[i];
    int len = is_movie(media[i].kind) ? snprintf(it.out, sizeof it.out, "%s/%s.mp4", movies, media[i].name)
                                      : snprintf(it.out, sizeof it.out, "%s/%s.ogg", music, media[i].name);
    if (len < 0 || (size_t)len >= sizeof it.out) {
      it.state = conv_failed;  // no room for its output path: played from the disc
      continue;
    }
    // An output found on disk counts as converted; its content is not looked at.
    it.state = lp_isfile(it.out) ? conv_present : conv_pending;
    if (it.state == conv_pending) {
      snprintf(part, sizeof part, "%s.part", it.out);
      unlink(part);
    }
    snprintf(part, sizeof part, "%s.ads.part", it.out);
    unlink(part);
  }
  return plan;
}

// Failed items count as missing, also those without room for a path. The states are read without
// the lock; the callers here ask before any worker is started.
int conv_missing(const ConvPlan *plan) {
  if (!plan) return 0;
  int n = 0;
  for (int i = 0; i < plan->count; ++i)
    n += plan->items[i].state != conv_done && plan->items[i].state != conv_present;
  return n;
}

int conv_total(const ConvPlan *plan) { return plan ? plan->count : 0; }

namespace {

void log_failed(const ConvPlan *plan, const ConvItem &it) {
  if (!plan->log[0]) return;
  int fd = open(plan->log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[160];
  int n = snprintf(line, sizeof line, "launcher: could not convert %s\n", it.media.name);
  if (write(fd, line, (size_t)n) != n) {
    // The log is only for the user's eyes; nothing else to do.
  }
  close(fd);
}

// With no worker left, nothing would ever take the pending items: they
// count as failed, so the plan finishes. Called under the lock.
void fail_pending(ConvPlan *plan) {
  for (int i = 0; i < plan->count; ++i) {
    ConvItem &it = plan->items[i];
    if (it.state != conv_pending) continue;
    it.state = conv_failed;
    log_failed(plan, it);
  }
}

void *worker(void *arg) {
  ConvPlan *plan = (ConvPlan *)arg;
  // A handle of its own; the image was checked when the plan was made.
  DiscImage image;
  memset(&image, 0, sizeof image);
  snprintf(image.path, sizeof image.path, "%s", plan->disc_path);
  // If this fails, the loop is skipped and the worker goes straight to the count at the end.
  image.fd = open(plan->disc_path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (image.fd >= 0 && fstat(image.fd, &st) == 0) image.file_size = (uint64_t)st.st_size;
  while (image.fd >= 0 && !plan->cancel) {
    pthread_mutex_lock(&plan->lock);
    while (plan->next < plan->count && plan->items[plan->next].state != conv_pending) ++plan->next;
    if (plan->next >= plan->count) {
      pthread_mutex_unlock(&plan->lock);
      break;
    }
    // The item is claimed under the lock, so no two workers get the same one. The conversion
    // itself runs unlocked.
    ConvItem &it = plan->items[plan->next++];
    it.state = conv_running;
    it.done = 0;
    pthread_mutex_unlock(&plan->lock);

    const int kind = it.media.kind;
    const int r = kind == media_vds || kind == media_vdm ? convert_stream(plan, &image, &it)
                                                         : convert_movie(plan, &it, &image);
    pthread_mutex_lock(&plan->lock);
    if (plan->cancel) {
      it.state = conv_pending;  // dropped: converted again next time
    } else {
      it.state = r == 0 ? conv_done : conv_failed;
      if (r != 0) log_failed(plan, it);
    }
    pthread_mutex_unlock(&plan->lock);
  }
  disc_close(&image);
  pthread_mutex_lock(&plan->lock);
  // Items are still pending here when no worker could open the image; the last one out fails them,
  // so conv_status() can report an end.
  if (--plan->live == 0 && !plan->cancel) fail_pending(plan);
  pthread_mutex_unlock(&plan->lock);
  return nullptr;
}

}  // namespace

int conv_threads_for(int cpus) { return cpus >= 8 ? 4 : cpus >= 4 ? 3 : 2; }

void conv_start(ConvPlan *plan, int threads) {
  if (!plan) return;
  // Sorted before a thread exists, as workers hold references into the array; call this once per
  // plan. Big files first keeps a long movie from starting last and running on alone. Equal sizes
  // keep their order.
  std::stable_sort(plan->items, plan->items + plan->count,
                   [](const ConvItem &a, const ConvItem &b) { return a.media.size > b.media.size; });
  const int want = std::max(1, std::min(threads, 16));
  // Held until all threads are counted. Otherwise a worker that ends at once could bring live to 0
  // and fail every item while others are still being created.
  pthread_mutex_lock(&plan->lock);
  for (int i = 0; i < want; ++i) {
    // A failed creation leaves nthreads alone, so the next try uses the same place.
    if (pthread_create(&plan->threads[plan->nthreads], nullptr, worker, plan) != 0) continue;
    pthread_setname_np(plan->threads[plan->nthreads], "convert");
    ++plan->nthreads;
    ++plan->live;
  }
  if (plan->live == 0) fail_pending(plan);
  pthread_mutex_unlock(&plan->lock);
}

// Progress is weighed by source size. With 300 bytes done, a running item at 50 of 100 and 100
// pending, the fraction is 350 / 500 = 0.7. Outputs present from the start are left out, and
// failed items count as done so that the fraction can reach 1.
void conv_status(ConvPlan *plan, ConvStatus *st) {
  memset(st, 0, sizeof *st);
  if (!plan) {
    st->fraction = 1;
    st->finished = 1;
    return;
  }
  uint64_t total = 0, done = 0, largest = 0;
  bool busy = false;
  pthread_mutex_lock(&plan->lock);
  for (int i = 0; i < plan->count; ++i) {
    const ConvItem &it = plan->items[i];
    if (it.state == conv_present) continue;
    const bool movie = it.media.kind == media_pss || it.media.kind == media_ipu;
    ++(movie ? st->movies_total : st->music_total);
    total += it.media.size;
    if (it.state == conv_done) {
      ++(movie ? st->movies_done : st->music_done);
      done += it.media.size;
    } else if (it.state == conv_failed) {
      ++st->failed;
      done += it.media.size;
    } else if (it.state == conv_running) {
      done += it.done;
      if (it.media.size >= largest) {
        largest = it.media.size;
        snprintf(st->name, sizeof st->name, "%s", it.media.name);
      }
    }
    busy |= it.state == conv_pending || it.state == conv_running;
  }
  pthread_mutex_unlock(&plan->lock);
  st->fraction = total ? (double)done / (double)total : 1.0;
  st->finished = !busy;
}

void conv_free(ConvPlan *plan) {
  if (!plan) return;
  // Set before any child is killed: the worker whose child ends then sees the cancel and logs no
  // failure.
  plan->cancel = 1;
  pthread_mutex_lock(&plan->lock);
  for (int i = 0; i < plan->count; ++i)
    if (plan->items[i].child) lp_proc_kill(plan->items[i].child);
  // Released before the joins, because a worker takes the lock again to finish its item and to
  // leave.
  pthread_mutex_unlock(&plan->lock);
  // Workers wait for their own children, so none outlives its thread.
  for (int i = 0; i < plan->nthreads; ++i) pthread_join(plan->threads[i], nullptr);
  pthread_mutex_destroy(&plan->lock);
  free(plan->items);
  delete plan;
}

// Output is read to its end before the wait, so a child cannot block on a full pipe. A program
// that prints nothing or exits with an error does not count.
int conv_ffmpeg_works(const char *ffmpeg) {
  const char *argv[] = {ffmpeg, "-hide_banner", "-v", "error", "-version", nullptr};
  ChildProcess *child = lp_spawn(argv, 0, 1, nullptr);
  if (!child) return 0;
  char line[256];
  int lines = 0;
  while (lp_proc_readline(child, line, sizeof line)) ++lines;
  return lp_proc_wait(child) == 0 && lines > 0;
}

// Only a running conversion for the first game holds the launch back; a missing ffmpeg (state 3)
// does not.
bool launch_ready() { return !(launcher.set.current == 0 && launcher.setup_state == 1); }

// Returns -1 with a message in err on failure, and 0 otherwise, even without ffmpeg. Freeing the
// old plan joins its workers, so the call may wait for them.
int prepare(char *err, size_t err_size) {
  conv_free(launcher.conv);
  launcher.conv = nullptr;
  launcher.setup_msg[0] = 0;
  launcher.setup_state = 0;
  if (launcher.set.current != 0) return 0;
  const char *image = launcher.set.game[0].disc1;
  launcher.disc_slot = 0;
  disc_expect(0, 0);
  DiscImage disc;
  if (disc_open(&disc, image, err, err_size) != 0) return -1;
  // Every check comes before the copy: nothing is copied for an image
  // that is then refused.
  MediaEntry *media = nullptr;
  int n = disc_media(&disc, &media);
  if (n <= 0) {
    disc_close(&disc);
    free(media);
    return fail(err, err_size, "%s", "No movies or music found on the disc image.");
  }
  char source[1024];
  // source is filled only when read_source() returns 1, so the order of the tests matters. Paths
  // are compared as text: the same image moved elsewhere is copied again.
  if (!read_source(source, sizeof source) || strcmp(source, image) != 0) {
    ui_busy_frame("Reading the game files from the disc…");
    if (disc_extract_loose(&disc, launcher.extract_dir, err, err_size) != 0) {
      disc_close(&disc);
      free(media);
      return -1;
    }
    char path[1100];
    snprintf(path, sizeof path, "%s/.source", launcher.extract_dir);
    // Written after a whole copy. If it cannot be opened, setup goes on and the next prepare()
    // copies again.
    if (FILE *f = fopen(path, "we")) {
      fprintf(f, "%s\n", image);
      fclose(f);
    }
  }
  disc_close(&disc);
  launcher.conv = conv_plan(image, media, n, launcher.mods_dir, launcher.ffmpeg_cmd, launcher.log_path);
  free(media);
  if (!launcher.conv) return fail(err, err_size, "%s", "Out of memory.");
  // With every output present, ffmpeg is not looked for and setup_state stays 0.
  if (conv_missing(launcher.conv) == 0) return 0;
  if (!conv_ffmpeg_works(launcher.ffmpeg_cmd)) {
    launcher.setup_state = 3;
    snprintf(launcher.setup_msg, sizeof launcher.setup_msg, "%s",
             "ffmpeg was not found, so the movies and music could not be converted. The game still plays them "
             "from the disc.");
    return 0;
  }
  launcher.setup_state = 1;
  launcher.setup_start = SDL_GetTicks();
  conv_start(launcher.conv, conv_threads_for(lp_cpus()));
  return 0;
}

// Compares the stored path first, which spares opening an image that was not copied. It leaves
// setup_state and launcher.conv alone.
bool setup_complete() {
  const char *image = launcher.set.game[0].disc1;
  char source[1024];
  if (!read_source(source, sizeof source) || strcmp(source, image) != 0) return false;
  disc_expect(0, 0);
  DiscImage disc;
  char err[300];
  if (disc_open(&disc, image, err, sizeof err) != 0) return false;
  MediaEntry *media = nullptr;
  int n = disc_media(&disc, &media);
  disc_close(&disc);
  ConvPlan *plan = n > 0 ? conv_plan(image, media, n, launcher.mods_dir, launcher.ffmpeg_cmd, launcher.log_path) : nullptr;
  free(media);
  // conv_missing() gives 0 for a null plan, so without the first test a disc with no media would
  // pass.
  bool done = plan && conv_missing(plan) == 0;
  conv_free(plan);
  return done;
}
