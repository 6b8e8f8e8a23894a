// Installing an add-on pack: the accepted members extracted into a staging
// folder by bsdtar, checked, then moved into place with the files they
// replace kept as backups; the install list that lets removal undo it.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher/addon.h"
#include "launcher/addon_internal.h"
#include "launcher/lp.h"
#include "platform/core/user_file.h"

// Runs an add-on install on a worker thread and undoes it later from a text list kept in the mods
// folder. Starting a job measures the work and launches the thread, which extracts into a staging
// folder, checks sizes, moves files into place and appends one list line per file moved. The job
// is shared with the caller's thread: progress and the child process are guarded by its lock, and
// freeing it joins the worker. Removal and later installs read the list back and compare stat
// fields, so a file altered since is told from one the add-on put there.
struct AddonJob {
  // Borrowed: the worker reads it until the thread is joined.
  const AddonScan *scan;
  int32_t replace;
  char bsdtar[1024];
  char mods[1024];
  char staging[1088];
  char list[1088];
  pthread_t thread;
  pthread_mutex_t lock;
  AddonStatus status;
  ChildProcess *child;  // set under the lock while bsdtar runs, cleared before the wait
  // Atomic because the worker also tests it without holding the lock.
  std::atomic<int> cancel;
};

using namespace addon_detail;

namespace {

const char msg_cancelled[] = "Cancelled. Nothing was installed.";
const char msg_incomplete[] =
    "The archive could not be extracted completely (damaged download, or the disk is full?). Nothing was installed.";
const char msg_no_write[] = "Cannot write to the mods folder.";
const char msg_no_bsdtar[] = "Cannot run the archive reader (bsdtar).";
const char msg_no_list[] = "Cannot write the add-on list.";
const char msg_list_missing[] = "This add-on's file list is missing.";

// The totals, the members file, the size check and the move all ask this same question, so they
// agree on which members count.
bool to_install(const AddonJob *job, const AddonMember &m) { return job->replace || !m.exists; }

std::string parent_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path without a slash has no folder to make and counts as success.
bool make_parents(const std::string &path) {
  const std::string parent = parent_of(path);
  return parent.empty() || lp_mkdirs(parent.c_str()) == 0;
}

// Never over an existing entry: a backup or a file that appeared meanwhile stays.
bool move_new(const std::string &from, const std::string &to) {
  // The kernel tests and renames in one step, which leaves no gap between a separate existence
  // check and the move.
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// Uses lstat, so a dangling link counts as existing and st describes the link, not its target.
bool exists(const std::string &path, struct stat *st) { return lstat(path.c_str(), st) == 0; }

// The members file: one escaped member name a line, for bsdtar's -T.
bool write_members(const AddonJob *job, const std::string &path) {
  FILE *f = fopen(path.c_str(), "we");
  if (!f) return false;
  bool ok = true;
  const AddonScan *scan = job->scan;
  for (int i = 0; i < scan->member_count && ok; ++i)
    if (to_install(job, scan->members[i])) ok = fprintf(f, "%s\n", pattern_of(scan->members[i].name).c_str()) > 0;
  // The file is closed even after a failed write, and the result of fclose counts because buffered
  // data may only fail when flushed.
  return fclose(f) == 0 && ok;
}

// Takes amounts to add, not new totals.
void set_progress(AddonJob *job, int files, uint64_t bytes) {
  pthread_mutex_lock(&job->lock);
  job->status.files_done += files;
  job->status.bytes_done = add_sat(job->status.bytes_done, bytes);
  pthread_mutex_unlock(&job->lock);
}

// 0 when bsdtar extracted everything, else the failure's message.
const char *extract(AddonJob *job, const std::string &members) {
  const AddonScan *scan = job->scan;
  ChildProcess *child =
      start_bsdtar(job->bsdtar,
                   {"-xvf", scan->archive, "-C", job->staging, "-T", members.c_str(), "--no-same-owner",
                    "--no-same-permissions"},
                   true);
  if (!child) return msg_no_bsdtar;
  pthread_mutex_lock(&job->lock);
  job->child = child;
  // A cancel that arrived before the child was stored found nothing to kill; testing under the
  // same lock catches it here.
  if (job->cancel) lp_proc_kill(child);
  pthread_mutex_unlock(&job->lock);
  char line[4096];
  int from = 0;
  // Reading until the output ends also keeps the pipe from filling up, which would block bsdtar.
  while (lp_proc_readline(child, line, sizeof line)) {
    if (strncmp(line, "x ", 2) != 0) continue;
    const char *name = strip_dot_slash(line + 2);
    uint64_t bytes = 0;
    // The search resumes after the last match, which suits names that arrive in member order: once
    // member 1 has matched, the next line starts at member 2. A name with no match adds a file
    // with 0 bytes and leaves the starting point alone.
    for (int i = from; i < scan->member_count; ++i) {
      const AddonMember &m = scan->members[i];
      if (!to_install(job, m) || strcmp(m.name, name) != 0) continue;
      bytes = m.size;
      from = i + 1;
      break;
    }
    set_progress(job, 1, bytes);
  }
  // Cleared before the wait: a cancel never kills a pid that was reaped.
  pthread_mutex_lock(&job->lock);
  job->child = nullptr;
  pthread_mutex_unlock(&job->lock);
  const int status = lp_proc_wait(child);
  // Tested before the exit status, since a killed bsdtar also ends with a failure status and would
  // be reported as a damaged archive.
  if (job->cancel) return msg_cancelled;
  if (status != 0) return msg_incomplete;
  // bsdtar truncates a member that inflates past its listed size; anything
  // else that is not a regular file of that size fails the whole install.
  for (int i = 0; i < scan->member_count; ++i) {
    const AddonMember &m = scan->members[i];
    if (!to_install(job, m)) continue;
    struct stat st;
    if (!exists(join(job->staging, m.name), &st) || !S_ISREG(st.st_mode) || (uint64_t)st.st_size != m.size)
      return msg_incomplete;
  }
  return nullptr;
}

// Moves the staged files into place and lists them; the counts.
bool move_into_place(AddonJob *job, int *installed, int *kept, const char **msg) {
  const AddonScan *scan = job->scan;
  const std::string mods = job->mods, addons = join(mods, "addons");
  const std::string backup_root = join(addons, std::string(scan->id) + ".backup");
  lp_mkdirs(addons.c_str());
  // This add-on's own files from an earlier install are replaced in place.
  std::vector<ListedFile> earlier;
  // Read before the list is opened for appending. On a first install there is no list and the map
  // stays empty; the map points into this vector, which must not change afterwards.
  read_list(job->list, &earlier);
  std::unordered_map<std::string, const ListedFile *> ours;
  for (const ListedFile &f : earlier) ours[f.path] = &f;
  // Appending keeps the lines of earlier installs, so an "r" written then still tells removal
  // about its backup.
  FILE *list = fopen(job->list, "ae");
  if (!list) {
    *msg = msg_no_list;
    return false;
  }
  fprintf(list, "# name=%s\n# archive=", scan->name);
  // Control characters become spaces, so a line break in the archive's path cannot begin a new
  // list line.
  for (const char *c = scan->archive; *c; ++c) fputc((unsigned char)*c < 32 ? ' ' : *c, list);
  fputc('\n', list);
  for (int i = 0; i < scan->member_count; ++i) {
    const AddonMember &m = scan->members[i];
    if (!to_install(job, m)) {
      ++*kept;
      continue;
    }
    const std::string from = join(job->staging, m.name), to = join(mods, m.dest);
    struct stat st;
    if (!exists(from, &st) || !S_ISREG(st.st_mode) || !make_parents(to)) continue;
    char letter = '+';
    if (!exists(to, &st)) {
      if (!move_new(from, to)) continue;
    } else if (!job->replace) {
      ++*kept;  // appeared since the dialog looked
      continue;
    } else if (auto it = ours.find(m.dest); it != ours.end() && unchanged(to, *it->second)) {
      // The file here is this add-on's own, so it is overwritten without a backup. The old letter
      // is carried over: if the first install wrote "r", the backup from that time still holds the
      // earlier file and the new line says "r" too.
      if (rename(from.c_str(), to.c_str()) != 0) continue;
      letter = it->second->letter;
    } else {
      // A folder standing where a file should go is left alone.
      if (S_ISDIR(st.st_mode)) continue;
      const std::string backup = join(backup_root, m.dest);
      // When a backup of this path already exists the move fails and the member is skipped, so the
      // older backup survives and the present file stays.
      if (!make_parents(backup) || !move_new(to, backup)) continue;
      if (!move_new(from, to)) {
        // The new file could not take the place, so the one just set aside goes back.
        move_new(backup, to);
        continue;
      }
      letter = 'r';
    }
    // Written after the move, so the stat fields describe the file in its final place.
    fprintf(list, "%c %s%s\n", letter, m.dest, stat_field(to).c_str());
    ++*installed;
  }
  fclose(list);
  return true;
}

void *job_main(void *arg) {
  AddonJob *job = (AddonJob *)arg;
  // Beside the staging folder and not inside it, so it cannot collide with an extracted member.
  const std::string members = std::string(job->staging) + ".members";
  const char *msg = nullptr;
  int installed = 0, kept = 0;
  if (mkdir(job->staging, 0755) != 0 || !write_members(job, members)) msg = msg_no_write;
  if (!msg) msg = extract(job, members);
  // The last look at the cancel flag: once files start moving, the install runs to its end.
  if (!msg && job->cancel) msg = msg_cancelled;
  bool ok = false;
  if (!msg && move_into_place(job, &installed, &kept, &msg)) ok = true;
  // Cleaning up comes before done is set, and happens on success, failure and cancel alike.
  remove_tree(job->staging);
  unlink(members.c_str());
  pthread_mutex_lock(&job->lock);
  AddonStatus &s = job->status;
  // All results are set under one hold of the lock, so a reader that sees done also sees the
  // matching counts and message.
  s.done = 1;
  s.ok = ok;
  s.installed = ok ? installed : 0;
  s.kept = ok ? kept : 0;
  if (ok)
    snprintf(s.message, sizeof s.message, "Installed %d file%s.%s", installed, installed == 1 ? "" : "s",
             kept ? " Files you already had were kept." : "");
  else
    snprintf(s.message, sizeof s.message, "%s", msg);
  pthread_mutex_unlock(&job->lock);
  return nullptr;
}

// Removes the folder's entries below an open descriptor of it; a folder
// the pack made unwritable or unreadable is opened up first.
bool clear_dir(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && (st.st_mode & 0700) != 0700) fchmod(fd, st.st_mode | 0700);
  // closedir closes the descriptor it was given, and fd is still needed for the deletions below.
  const int list_fd = dup(fd);
  DIR *d = list_fd >= 0 ? fdopendir(list_fd) : nullptr;
  if (!d) {
    if (list_fd >= 0) close(list_fd);
    return false;
  }
  // Names are gathered first, so deleting entries does not disturb the directory read.
  std::vector<std::string> names;
  while (struct dirent *e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  bool ok = true;
  for (const std::string &n : names) {
    if (fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      // A failure is remembered but the loop goes on, removing as much as it can.
      ok &= unlinkat(fd, n.c_str(), 0) == 0;
      continue;
    }
    // Opening and searching the subfolder needs read and execute; a missing write permission is
    // added by the recursive call.
    if ((st.st_mode & 0500) != 0500) fchmodat(fd, n.c_str(), st.st_mode | 0700, 0);
    const int sub = openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      ok = false;
      continue;
    }
    ok &= clear_dir(sub);
    close(sub);
    ok &= unlinkat(fd, n.c_str(), AT_REMOVEDIR) == 0;
  }
  return ok;
}

// Another add-on installed over this one's file: its backup of that path
// holds this add-on's file. That backup becomes this add-on's own earlier
// file (or goes, when there was none), so removing the other one later
// puts the right file back.
bool hand_over(const std::string &addons, const std::string &own_backup, const ListedFile &f, bool *own_left) {
  // Without stat fields, unchanged() accepts anything but a folder, so another add-on's backup
  // could not be recognised as this file.
  if (!f.has_stat) return false;
  DirEntry *list = nullptr;
  const int n = lp_list_dir(addons.c_str(), &list);
  bool done = false;
  for (int i = 0; i < n && !done; ++i) {
    const std::string entry = list[i].name;
    const std::string root = join(addons, entry);
    // ".backup" is 7 characters, so 8 is the shortest name with an id in front.
    if (!list[i].is_dir || entry.size() < 8 || entry.compare(entry.size() - 7, 7, ".backup") != 0 ||
        root == own_backup)
      continue;
    const std::string theirs = join(root, f.path);
    if (!unchanged(theirs, f)) continue;
    const std::string mine = join(own_backup, f.path);
    struct stat st;
    // Say A replaced the user's file U, then B replaced A's file: A's backup holds U and B's holds
    // A's file. Removing A moves U over B's copy, so removing B later restores U.
    if (f.letter == 'r' && exists(mine, &st)) {
      done = rename(mine.c_str(), theirs.c_str()) == 0;
      if (done) prune_dirs(own_backup.c_str(), mine.c_str());
    } else {
      // With no earlier file to pass on, the other add-on's backup is deleted; its "r" line then
      // finds no backup and removal puts nothing back.
      done = unlink(theirs.c_str()) == 0;
      if (done) prune_dirs(root.c_str(), theirs.c_str());
      *own_left = f.letter == 'r';
    }
  }
  free(list);
  return done;
}

bool parse_stat(const char *s, ListedFile *f) {
  unsigned long long size, ino;
  long long sec, nsec;
  int used = 0;
  // %n is not counted among the 4 conversions, and s[used] must be the end of the string, so
  // trailing text fails the line. "12 1700.000000005 99" gives size 12, 1700 s, 5 ns and inode 99.
  // The entry is filled only after a full match.
  if (sscanf(s, "%llu %lld.%lld %llu%n", &size, &sec, &nsec, &ino, &used) != 4 || s[used] != 0) return false;
  f->has_stat = true;
  f->size = size;
  f->mtime_s = sec;
  f->mtime_ns = nsec;
  f->ino = ino;
  return true;
}

}  // namespace

namespace addon_detail {

bool read_list(const std::string &list_path, std::vector<ListedFile> *out) {
  out->clear();
  char why[PATH_MAX + 96];
  FILE *f = pc_user_fopen(list_path.c_str(), "r", nullptr, why, sizeof why);
  if (!f) return false;
  // Maps a path to its position in out, since pointers would break when the vector grows.
  std::unordered_map<std::string, size_t> index;
  char *line = nullptr;
  size_t cap = 0;
  ssize_t len;
  while ((len = getline(&line, &cap, f)) >= 0) {
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
    // The shortest entry is a letter, a space and one path character; the "#" header lines drop
    // out here as well.
    if (len < 3 || (line[0] != '+' && line[0] != 'r') || line[1] != ' ') continue;
    ListedFile lf{};
    lf.letter = line[0];
    char *path = line + 2;
    if (char *tab = strchr(path, '\t')) {
      *tab = 0;
      if (!parse_stat(tab + 1, &lf)) continue;
    }
    // Removal joins these paths to the mods folder and deletes there, so one that could lead
    // outside is dropped.
    if (!*path || path[0] == '/' || path[0] == '\\' || !path_safe(path)) continue;
    lf.path = path;
    auto it = index.find(lf.path);
    if (it == index.end()) {
      index[lf.path] = out->size();
      out->push_back(lf);
      continue;
    }
    // A repeated path updates its first entry: "+ a" followed by "r a" gives one entry with letter
    // "r" and the stat fields of the second line, the file installed last.
    ListedFile &first = (*out)[it->second];
    // A later "r" line means a backup was made for the path then: it is put
    // back on removal like that of a first "r" line.
    if (lf.letter == 'r') first.letter = 'r';
    first.has_stat = lf.has_stat;
    first.size = lf.size;
    first.mtime_s = lf.mtime_s;
    first.mtime_ns = lf.mtime_ns;
    first.ino = lf.ino;
  }
  free(line);
  fclose(f);
  return true;
}

// Compares size, modification time and inode instead of contents. A rename keeps all three, which
// is how hand_over() recognises a file that was moved into another add-on's backup.
bool unchanged(const std::string &path, const ListedFile &f) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!f.has_stat) return !S_ISDIR(st.st_mode);  // a line of an older list
  return S_ISREG(st.st_mode) && (uint64_t)st.st_size == f.size && st.st_mtim.tv_sec == f.mtime_s &&
         st.st_mtim.tv_nsec == f.mtime_ns && (uint64_t)st.st_ino == f.ino;
}

// When the file cannot be examined the result is empty, and the list line reads back as one
// without stat fields.
std::string stat_field(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  char buf[96];
  snprintf(buf, sizeof buf, "\t%llu %lld.%09ld %llu", (unsigned long long)st.st_size, (long long)st.st_mtim.tv_sec,
           (long)st.st_mtim.tv_nsec, (unsigned long long)st.st_ino);
  return buf;
}

}  // namespace addon_detail

// Null when memory runs out, a path is too long or the thread cannot start; otherwise the job must
// be given to addon_install_free().
AddonJob *addon_install_start(const AddonScan *scan, const char *bsdtar, const char *mods_folder, int replace) {
  AddonJob *job = new (std::nothrow) AddonJob{};
  if (!job) return nullptr;
  job->scan = scan;
  job->replace = replace ? 1 : 0;
  const int a = snprintf(job->bsdtar, sizeof job->bsdtar, "%s", bsdtar);
  const int b = snprintf(job->mods, sizeof job->mods, "%s", mods_folder);
  // Staging lies inside the mods folder because rename cannot cross file systems.
  const int c = snprintf(job->staging, sizeof job->staging, "%s/.addon-staging-%s", mods_folder, scan->id);
  const int d = snprintf(job->list, sizeof job->list, "%s/addons/%s.files", mods_folder, scan->id);
  // snprintf returns the length it wanted, so a value at or above the buffer size means a cut
  // path, which would name a different file.
  if (a < 0 || b < 0 || c < 0 || d < 0 || (size_t)a >= sizeof job->bsdtar || (size_t)b >= sizeof job->mods ||
      (size_t)c >= sizeof job->staging || (size_t)d >= sizeof job->list) {
    delete job;
    return nullptr;
  }
  // The worker does not exist yet, so the totals need no lock.
  for (int i = 0; i < scan->member_count; ++i) {
    if (!to_install(job, scan->members[i])) continue;
    ++job->status.files_total;
    job->status.bytes_total = add_sat(job->status.bytes_total, scan->members[i].size);
  }
  // A staging folder left by an interrupted install would make the worker's mkdir fail.
  remove_tree(job->staging);
  pthread_mutex_init(&job->lock, nullptr);
  if (pthread_create(&job->thread, nullptr, job_main, job) != 0) {
    pthread_mutex_destroy(&job->lock);
    delete job;
    return nullptr;
  }
  pthread_setname_np(job->thread, "addon");
  return job;
}

void addon_install_status(AddonJob *job, AddonStatus *status) {
  pthread_mutex_lock(&job->lock);
  *status = job->status;
  pthread_mutex_unlock(&job->lock);
}

// Returns without waiting; the outcome shows up in the status once the worker sets done.
void addon_install_cancel(AddonJob *job) {
  pthread_mutex_lock(&job->lock);
  job->cancel = 1;
  if (job->child) lp_proc_kill(job->child);
  pthread_mutex_unlock(&job->lock);
}

// Blocks until the worker ends and does not cancel it; the caller's scan may be released only
// after this returns.
void addon_install_free(AddonJob *job) {
  if (!job) return;
  pthread_join(job->thread, nullptr);
  pthread_mutex_destroy(&job->lock);
  delete job;
}

// Stops at max entries, so the result is the number filled in, and 0 when the folder cannot be
// opened.
int addon_list_installed(const char *mods_folder, InstalledAddon *out, int max) {
  const std::string addons = join(mods_folder, "addons");
  DIR *d = opendir(addons.c_str());
  if (!d) return 0;
  int n = 0;
  while (n < max) {
    struct dirent *e = readdir(d);
    if (!e) break;
    const size_t len = strlen(e->d_name);
    // ".files" is 6 characters, so 7 leaves at least one for the id.
    if (len < 7 || strcmp(e->d_name + len - 6, ".files") != 0) continue;
    InstalledAddon &a = out[n];
    memset(&a, 0, sizeof a);
    snprintf(a.id, sizeof a.id, "%.*s", (int)(len - 6), e->d_name);
    // The id serves as the name unless a "# name=" line follows; with several installs in one
    // list, the last such line wins.
    snprintf(a.name, sizeof a.name, "%s", a.id);
    const std::string path = join(addons, e->d_name);
    char why[PATH_MAX + 96];
    if (FILE *f = pc_user_fopen(path.c_str(), "r", addons.c_str(), why, sizeof why)) {
      char line[1200];
      while (fgets(line, sizeof line, f)) {
        const size_t l = strlen(line);
        const bool whole = l > 0 && line[l - 1] == '\n';
        if (strncmp(line, "# name=", 7) == 0) snprintf(a.name, sizeof a.name, "%.*s", (int)strcspn(line + 7, "\r\n"), line + 7);
        // The rest of a longer line is no line of its own.
        while (!whole && fgets(line, sizeof line, f) && line[strlen(line) - 1] != '\n') {
        }
      }
      fclose(f);
    }
    std::vector<ListedFile> files;
    read_list(path, &files);
    // read_list() merges repeated paths, so installing again does not inflate the count.
    a.files = (int32_t)files.size();
    ++n;
  }
  closedir(d);
  return n;
}

int addon_remove(const char *mods_folder, const char *id, char *msg, size_t msg_size) {
  const std::string mods = mods_folder, addons = join(mods, "addons");
  const std::string list = join(addons, std::string(id) + ".files");
  const std::string backup_root = join(addons, std::string(id) + ".backup");
  std::vector<ListedFile> files;
  // An id with a slash would lead to a list outside the addons folder.
  if (!*id || strchr(id, '/') || !read_list(list, &files)) {
    if (msg_size) snprintf(msg, msg_size, "%s", msg_list_missing);
    return -1;
  }
  int removed = 0, restored = 0, changed = 0;
  bool backup_left = false;
  for (const ListedFile &f : files) {
    const std::string path = join(mods, f.path), backup = join(backup_root, f.path);
    struct stat st;
    // A file that is already gone is not counted as removed, but its backup is still put back
    // below.
    if (exists(path, &st)) {
      if (!unchanged(path, f)) {
        ++changed;
        bool own_left = false;
        // No other add-on took over the backup, so for an "r" path it may still be the only copy
        // of the earlier file and must be kept.
        if (!hand_over(addons, backup_root, f, &own_left)) own_left = f.letter == 'r';
        backup_left |= own_left && exists(backup, &st);
        continue;
      }
      if (unlink(path.c_str()) != 0) {
        backup_left |= f.letter == 'r';
        continue;
      }
      ++removed;
    }
    if (f.letter == 'r') {
      // The path is free by now, which move_new() requires; if something has reappeared there, the
      // backup stays where it is.
      if (exists(backup, &st) && make_parents(path) && move_new(backup, path)) {
        ++restored;
        prune_dirs(backup_root.c_str(), backup.c_str());
      } else {
        backup_left |= exists(backup, &st);
      }
    } else {
      // Clears folders left empty by the deletion, stopping short of the mods folder itself.
      prune_dirs(mods.c_str(), path.c_str());
    }
  }
  unlink(list.c_str());
  // Backups that could not go back stay where they are.
  if (!backup_left) remove_tree(backup_root.c_str());
  // Succeeds only on an empty folder, so lists and backups of other add-ons keep it in place.
  rmdir(addons.c_str());
  if (msg_size) {
    char more[64] = "";
    if (changed) snprintf(more, sizeof more, " %d changed since, left in place.", changed);
    snprintf(msg, msg_size, "Removed %d file%s%s.%s", removed, removed == 1 ? "" : "s",
             restored ? ", put your earlier files back" : "", more);
  }
  return 0;
}

// A path that does not exist counts as removed, and a link is deleted itself while its target
// stays.
int remove_tree(const char *path) {
  struct stat st;
  if (lstat(path, &st) != 0) return errno == ENOENT ? 0 : -1;
  if (!S_ISDIR(st.st_mode)) return unlink(path) == 0 ? 0 : -1;
  if ((st.st_mode & 0500) != 0500) chmod(path, st.st_mode | 0700);
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  const bool ok = clear_dir(fd);
  close(fd);
  return ok && rmdir(path) == 0 ? 0 : -1;
}

// Removes the empty parents of path, not path itself, and stops at the first that will not go.
// With root "/m" and path "/m/a/b/f" it tries "/m/a/b", then "/m/a", and never "/m".
void prune_dirs(const char *root, const char *path) {
  const size_t root_len = strlen(root);
  // The slash test keeps "/mods2/x" from passing as something below "/mods".
  if (strncmp(path, root, root_len) != 0 || path[root_len] != '/') return;
  std::string p = path;
  for (;;) {
    const size_t cut = p.rfind('/');
    if (cut == std::string::npos || cut <= root_len) return;
    p.resize(cut);
    if (rmdir(p.c_str()) != 0) return;
  }
}
