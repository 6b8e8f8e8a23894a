/*
 * Wraps the POSIX calls for paths, folders, the environment and child processes, turning failures
 * into return values. A child starts in lp_spawn_with(), which prepares everything, forks, and
 * lets child_exec() wire up descriptors and run the program. The parent then holds a ChildProcess
 * for writing, reading lines and killing, and must end with lp_proc_wait(), which reaps the child
 * and frees the handle. SIGPIPE is ignored in the launcher after lp_init(), and both ways of
 * running a program set it back to its default.
 */
#include "launcher/lp.h"

#include <cstdarg>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern char **environ;

namespace {

const char data_folder[] = "zorvanel-pc";
const char default_path[] = "/bin:/usr/bin";

// Cuts the text where it does not fit and still ends it with a zero; a size of 0 leaves buf
// untouched.
void copy_text(char *buf, size_t size, const char *text) {
  if (size == 0) return;
  snprintf(buf, size, "%s", text);
}

int dir_entry_order(const void *a, const void *b) {
  const DirEntry *x = (const DirEntry *)a, *y = (const DirEntry *)b;
  // Compared as yes or no because is_dir can also be 2, which must still sort among the folders.
  if ((x->is_dir != 0) != (y->is_dir != 0)) return x->is_dir ? -1 : 1;
  return strcasecmp(x->name, y->name);
}

bool executable_file(const char *path) {
  struct stat st;
  // The test for a regular file is needed because access() also grants X_OK on folders that may be
  // entered.
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// The child may only make async-signal-safe calls: everything it needs is
// opened and computed before the fork.
[[noreturn]] void child_exec(const char *prog, const char *const *argv, char *const *env, int in, int out, int err,
                             pid_t parent, const sigset_t *mask, long max_fd) {
  // Linux sends this when the thread that forked ends, so a child should be spawned from a thread
  // that outlives it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl() took effect, and then no signal would come. A changed
  // parent id shows that.
  if (getppid() != parent) _exit(127);
  const int from[3] = {in, out, err};
  for (int target = 0; target < 3; ++target) {
    if (from[target] == target) fcntl(target, F_SETFD, 0);  // dup2 onto itself keeps close-on-exec
    else if (dup2(from[target], target) < 0) _exit(127);
  }
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  // An ignored signal stays ignored across execve(), so without this the program would not be
  // ended by writing to a closed pipe.
  sa.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &sa, nullptr);
  sigprocmask(SIG_SETMASK, mask, nullptr);
  // Closes all but the standard three. Where the kernel lacks close_range, each descriptor below
  // max_fd is closed in turn.
  if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
    for (long fd = 3; fd < max_fd; ++fd) close((int)fd);
  execve(prog, (char *const *)argv, env);
  // Reached only when execve() failed. _exit() skips the exit handlers and stdio buffers copied
  // from the launcher.
  _exit(127);
}

bool same_name(const char *entry, const char *over) {
  const char *eq = strchr(over, '=');
  const size_t n = eq ? (size_t)(eq - over) : strlen(over);
  // For "PATH=/x" n is 4: "PATH=/bin" matches, while "PATHEXT=1" has an E at index 4 and does not.
  // Equal first n characters also mean that entry[n] can be read.
  return strncmp(entry, over, n) == 0 && entry[n] == '=';
}

// The launcher's environment with the given entries put over it (a copy of
// the pointer list only), made before the fork.
char **child_environment(const char *const *over) {
  size_t n = 0, k = 0;
  for (char **e = environ; e && *e; ++e) ++n;
  for (const char *const *o = over; o && *o; ++o) ++k;
  // Room for the case where nothing is replaced, plus the closing null. A=1 and B=2 with B=3 over
  // them get 4 slots and use 3: A=1, B=3, null. The caller frees the list but not the strings.
  char **env = (char **)malloc(sizeof(char *) * (n + k + 1));
  if (!env) return nullptr;
  size_t at = 0;
  for (char **e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const char *const *o = over; o && *o && !replaced; ++o) replaced = same_name(*e, *o);
    if (!replaced) env[at++] = *e;
  }
  for (const char *const *o = over; o && *o; ++o) env[at++] = (char *)*o;
  env[at] = nullptr;
  return env;
}

}  // namespace

void lp_init() { signal(SIGPIPE, SIG_IGN); }

const char *lp_env(const char *name) {
  const char *v = getenv(name);
  return v && *v ? v : nullptr;
}

bool lp_env_present(const char *name) { return getenv(name) != nullptr; }

// Takes HOME, then the user's entry in the password database, then "/", so buf always gets some
// folder.
void lp_home(char *buf, size_t size) {
  if (const char *h = lp_env("HOME")) return copy_text(buf, size, h);
  struct passwd pw, *found = nullptr;
  char tmp[4096];
  // getpwuid_r() returns 0 even when the user has no entry; found is null then.
  if (getpwuid_r(getuid(), &pw, tmp, sizeof tmp, &found) == 0 && found && found->pw_dir && *found->pw_dir)
    return copy_text(buf, size, found->pw_dir);
  copy_text(buf, size, "/");
}

// XDG_CONFIG_HOME is used when set and not empty, else .config in the home folder. Nothing is
// created here.
void lp_config_dir(char *buf, size_t size) {
  char home[1024];
  if (const char *x = lp_env("XDG_CONFIG_HOME")) {
    snprintf(buf, size, "%s/%s", x, data_folder);
    return;
  }
  lp_home(home, sizeof home);
  snprintf(buf, size, "%s/.config/%s", home, data_folder);
}

void lp_data_dir(char *buf, size_t size) {
  char home[1024];
  if (const char *x = lp_env("XDG_DATA_HOME")) {
    snprintf(buf, size, "%s/%s", x, data_folder);
    return;
  }
  lp_home(home, sizeof home);
  snprintf(buf, size, "%s/.local/share/%s", home, data_folder);
}

void lp_exe_dir(char *buf, size_t size) {
  char link[1024];
  // readlink() adds no closing zero, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
  if (n <= 0) return copy_text(buf, size, ".");
  link[n] = 0;
  char *slash = strrchr(link, '/');
  if (!slash) return copy_text(buf, size, ".");
  // A program directly in the root folder would otherwise give an empty path.
  if (slash == link) return copy_text(buf, size, "/");
  *slash = 0;
  copy_text(buf, size, link);
}

int lp_join(char *buf, size_t size, const char *a, const char *b) { return lp_path(buf, size, "%s/%s", a, b); }

int lp_path(char *buf, size_t size, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  // vsnprintf() returns the length the whole text needs, without the closing zero. A text of 8
  // characters in a buffer of 8 therefore does not fit.
  if (n < 0 || (size_t)n >= size) {
    if (size) buf[0] = 0;
    return -1;
  }
  return 0;
}

void lp_text(char *buf, size_t size, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, size, fmt, ap);
  va_end(ap);
}

// Creates each missing parent in turn by cutting the copy at every separator. "/a//b" makes "/a"
// and then "/a//b". An empty path or one of 1024 bytes or more fails before anything is made.
int lp_mkdirs(const char *path) {
  char p[1024];
  size_t len = strlen(path);
  if (len == 0 || len >= sizeof p) return -1;
  memcpy(p, path, len + 1);
  // Starts at 1 so that a leading slash does not give an empty name, and runs to len so that the
  // closing zero ends the last part.
  for (size_t i = 1; i <= len; ++i) {
    if (p[i] != '/' && p[i] != 0) continue;
    if (p[i - 1] == '/') continue;  // doubled separators
    char keep = p[i];
    p[i] = 0;
    if (mkdir(p, 0755) != 0 && errno != EEXIST) return -1;
    p[i] = keep;
  }
  // EEXIST is also what a plain file in the way gives, so the result is checked at the end.
  return lp_isdir(path) ? 0 : -1;
}

int lp_isfile(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int lp_isdir(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t lp_filesize(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

// rename() puts the new file over an old one in a single step, but it fails between different file
// systems.
int lp_replace(const char *from, const char *to) { return rename(from, to) == 0 ? 0 : -1; }

int lp_remove(const char *path) { return unlink(path) == 0 ? 0 : -1; }

int lp_cpus() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : (int)n;
}

void lp_setenv(const char *name, const char *value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

// Creating entries in a folder takes both write and search permission.
int lp_writable_dir(const char *path) { return lp_isdir(path) && access(path, W_OK | X_OK) == 0; }

int lp_list_dir(const char *path, DirEntry **out) {
  *out = nullptr;
  DIR *d = opendir(path);
  if (!d) return -1;
  int n = 0, cap = 64;
  DirEntry *v = (DirEntry *)malloc(sizeof(DirEntry) * cap);
  const bool root = strcmp(path, "/") == 0;
  while (v) {
    struct dirent *e = readdir(d);
    if (!e) break;
    // Also drops "." and "..", which readdir() returns like other entries.
    if (e->d_name[0] == '.') continue;
    if (n == cap) {
      DirEntry *grown = (DirEntry *)realloc(v, sizeof(DirEntry) * cap * 2);
      if (!grown) break;
      v = grown;
      cap *= 2;
    }
    DirEntry &de = v[n];
    copy_text(de.name, sizeof de.name, e->d_name);
    char full[2048];
    // The root is a case of its own so that the path does not start with two slashes. lp_isdir()
    // follows links, so a link to a folder counts as a folder.
    snprintf(full, sizeof full, root ? "/%s" : "%s/%s", root ? de.name : path, de.name);
    de.is_dir = lp_isdir(full);
    ++n;
  }
  closedir(d);
  if (!v) return -1;
  qsort(v, (size_t)n, sizeof(DirEntry), dir_entry_order);
  *out = v;
  return n;
}

int lp_roots(DirEntry **out) {
  char home[1024], user_run[1024], user_media[1024];
  lp_home(home, sizeof home);
  const char *user = lp_env("USER");
  snprintf(user_run, sizeof user_run, "/run/media/%s", user ? user : "");
  snprintf(user_media, sizeof user_media, "/media/%s", user ? user : "");
  const char *const places[] = {home, user_run, user_media, "/mnt", "/"};
  // One slot for each entry of places; the two numbers must change together. Places that are not
  // folders are skipped, so n may be smaller.
  DirEntry *v = (DirEntry *)calloc(5, sizeof(DirEntry));
  *out = v;
  if (!v) return 0;
  int n = 0;
  for (const char *p : places)
    if (lp_isdir(p)) {
      copy_text(v[n].name, sizeof v[n].name, p);
      v[n++].is_dir = 1;
    }
  return n;
}

int lp_find_program(const char *name, char *buf, size_t size) {
  if (!name || !*name) return -1;
  if (strchr(name, '/')) {
    copy_text(buf, size, name);
    return executable_file(name) ? 0 : -1;
  }
  const char *path = lp_env("PATH");
  if (!path) path = default_path;
  for (const char *at = path;; ++at) {
    const char *end = strchr(at, ':');
    size_t len = end ? (size_t)(end - at) : strlen(at);
    // An empty PATH entry means the current folder, as exec has it. For "/a::/b" and the name x,
    // the tries are "/a/x", "x" and "/b/x".
    int n = len ? snprintf(buf, size, "%.*s/%s", (int)len, at, name) : snprintf(buf, size, "%s", name);
    // A candidate that was cut is passed over, since it would name another file.
    if (n > 0 && (size_t)n < size && executable_file(buf)) return 0;
    if (!end) break;
    at = end;
  }
  if (size) buf[0] = 0;
  return -1;
}

ChildProcess *lp_spawn(const char *const *argv, int pipe_in, int pipe_out, const char *err_path) {
  SpawnOptions o = {pipe_in, pipe_out, 0, err_path, nullptr};
  return lp_spawn_with(argv, o);
}

ChildProcess *lp_spawn_with(const char *const *argv, const SpawnOptions &opts) {
  if (!argv || !argv[0]) return nullptr;
  ChildProcess *proc = (ChildProcess *)calloc(1, sizeof(ChildProcess));
  char **env = child_environment(opts.env);
  if (!proc || !env) {
    free(proc);
    free(env);
    return nullptr;
  }
  // Looked up here, not in the child: the search is not async-signal-safe.
  char prog[1024];
  // When nothing is found the bare name is kept, so the child's execve() fails and the caller sees
  // status 127 and not a null handle.
  if (lp_find_program(argv[0], prog, sizeof prog) != 0) copy_text(prog, sizeof prog, argv[0]);
  const bool pipe_in = opts.pipe_in != 0, pipe_out = opts.pipe_out != 0;
  int inp[2] = {-1, -1}, outp[2] = {-1, -1};
  // Close-on-exec keeps these descriptors out of programs that other threads may start meanwhile;
  // dup2() gives the child copies without that flag.
  int nullfd = open("/dev/null", O_RDWR | O_CLOEXEC);
  int errfd = opts.err_path && !opts.err_to_out
                  ? open(opts.err_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)
                  : -1;
  bool ok = nullfd >= 0 && (!pipe_in || pipe2(inp, O_CLOEXEC) == 0) && (!pipe_out || pipe2(outp, O_CLOEXEC) == 0);
  struct rlimit rl;
  long max_fd = getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY ? (long)rl.rlim_cur : 65536;
  sigset_t empty;
  sigemptyset(&empty);
  pid_t parent = getpid();
  // A failed open or pipe takes the same path as a failed fork: pid is -1, and whatever was opened
  // is closed below.
  pid_t pid = ok ? fork() : -1;
  if (pid == 0) {
    const int out = pipe_out ? outp[1] : nullfd;
    child_exec(prog, argv, env, pipe_in ? inp[0] : nullfd, out, opts.err_to_out ? out : errfd >= 0 ? errfd : nullfd,
               parent, &empty, max_fd);
  }
  free(env);
  // The parent must drop the child's ends. While it held outp[1], reading the child's output would
  // never reach the end.
  for (int fd : {inp[0], outp[1], nullfd, errfd})
    if (fd >= 0) close(fd);
  if (pid < 0) {
    for (int fd : {inp[1], outp[0]})
      if (fd >= 0) close(fd);
    free(proc);
    return nullptr;
  }
  proc->pid = pid;
  // These stay -1 for streams that are not piped, which the lp_proc functions take as closed.
  proc->in_fd = inp[1];
  proc->out_fd = outp[0];
  return proc;
}

int lp_write_all(int fd, const void *data, size_t len) {
  const char *p = (const char *)data;
  while (len > 0) {
    ssize_t n = write(fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    p += n;
    len -= (size_t)n;
  }
  return 1;
}

int lp_proc_write(ChildProcess *proc, const void *data, size_t len) {
  if (len == 0) return 1;
  return proc->in_fd >= 0 && lp_write_all(proc->in_fd, data, len);
}

void lp_proc_close_in(ChildProcess *proc) {
  if (proc->in_fd >= 0) close(proc->in_fd);
  proc->in_fd = -1;
}

// Returns one line without its end, or 0 once the output is used up. A line longer than the
// 4096-byte buffer comes back in several pieces, and what does not fit dst is dropped.
int lp_proc_readline(ChildProcess *proc, char *dst, size_t dst_size) {
  const int cap = (int)sizeof proc->line;
  for (;;) {
    char *nl = (char *)memchr(proc->line, '\n', (size_t)proc->line_len);
    int take = nl ? (int)(nl - proc->line) + 1 : (proc->line_len == cap ? cap : -1);
    if (take < 0 && proc->out_fd < 0) {
      if (proc->line_len == 0) return 0;
      take = proc->line_len;  // the last line had no line end
    }
    if (take >= 0) {
      // take counts the bytes used up, len those handed out. For "ab\r\n" take is 4, and len is 3
      // and then 2 after the carriage return goes.
      int len = nl ? take - 1 : take;
      if (len > 0 && proc->line[len - 1] == '\r') --len;
      if (dst_size) {
        size_t n = (size_t)len < dst_size - 1 ? (size_t)len : dst_size - 1;
        memcpy(dst, proc->line, n);
        dst[n] = 0;
      }
      memmove(proc->line, proc->line + take, (size_t)(proc->line_len - take));
      proc->line_len -= take;
      return 1;
    }
    ssize_t n = read(proc->out_fd, proc->line + proc->line_len, (size_t)(cap - proc->line_len));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The end or an error closes the pipe, and the next turn of the loop hands out what is still
      // buffered.
      close(proc->out_fd);
      proc->out_fd = -1;
      continue;
    }
    proc->line_len += (int)n;
  }
}

// Both pipes are closed before waiting, so a child reading its input sees the end and one still
// writing output cannot block on a full pipe. Read all wanted output first; proc is invalid
// afterwards.
int lp_proc_wait(ChildProcess *proc) {
  if (!proc) return -1;
  lp_proc_close_in(proc);
  if (proc->out_fd >= 0) close(proc->out_fd);
  int status = 0;
  pid_t r;
  while ((r = waitpid(proc->pid, &status, 0)) < 0 && errno == EINTR) {
  }
  free(proc);
  if (r < 0) return 128;
  if (WIFSIGNALED(status)) return 128;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Sends the signal only. lp_proc_wait() is still needed to reap the child and free proc, and then
// returns 128.
void lp_proc_kill(ChildProcess *proc) {
  if (proc && proc->pid > 0) kill(proc->pid, SIGKILL);
}

int lp_exec(char *const *argv) {
  if (!argv || !argv[0]) return -1;
  char prog[1024];
  if (lp_find_program(argv[0], prog, sizeof prog) != 0) {
    errno = ENOENT;
    return -1;
  }
  // The launcher ignores SIGPIPE; the program it becomes must not inherit that.
  signal(SIGPIPE, SIG_DFL);
  execv(prog, argv);
  // execv() returns only on failure, so the launcher goes on and needs SIGPIPE ignored again.
  signal(SIGPIPE, SIG_IGN);
  return -1;
}
