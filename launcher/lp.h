// The launcher's layer over the C library and POSIX: folders, files,
// listings, the environment and child processes. Results, never prints.
#pragma once
#include <cstddef>
#include <cstdint>

struct ChildProcess {
  int32_t pid;
  int32_t in_fd;   // the child's standard input, -1 when not piped or closed
  int32_t out_fd;  // the child's standard output, -1 when not piped or at its end
  char line[4096];
  int32_t line_len;
};

struct DirEntry {
  char name[256];
  int32_t is_dir;  // 1 folder, 0 other, 2 the file browser's way up
};

// Once at start: SIGPIPE ignored, so writing to a dead child fails instead
// of ending the launcher.
void lp_init();

// The one place the launcher reads its environment: the value when set and
// not empty, else null.
const char *lp_env(const char *name);
// Set at all, even empty.
bool lp_env_present(const char *name);

void lp_home(char *buf, size_t size);
void lp_config_dir(char *buf, size_t size);
void lp_data_dir(char *buf, size_t size);
void lp_exe_dir(char *buf, size_t size);

// a + "/" + b into buf; -1 (and an empty buf) when it does not fit.
int lp_join(char *buf, size_t size, const char *a, const char *b);
// A path formatted into buf; -1 (and an empty buf) when it does not fit, so
// a cut path never names another file.
int lp_path(char *buf, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// A text for the screen formatted into buf, cut where it does not fit.
void lp_text(char *buf, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

int lp_mkdirs(const char *path);
int lp_isfile(const char *path);
int lp_isdir(const char *path);
int64_t lp_filesize(const char *path);
int lp_replace(const char *from, const char *to);
// Writes all of it, retrying interrupted writes; 1 on success, 0 on an
// error or a write of nothing.
int lp_write_all(int fd, const void *data, size_t len);
int lp_remove(const char *path);
int lp_cpus();
void lp_setenv(const char *name, const char *value);  // null value: removed
int lp_writable_dir(const char *path);

// Folders first, then by name without letter case; dot entries left out.
// The array is the caller's to free; -1 when the folder cannot be opened.
int lp_list_dir(const char *path, DirEntry **out);
int lp_roots(DirEntry **out);

// Finds the program the way exec would (PATH when it has no "/"); 0 and the
// path in buf, -1 when there is none.
int lp_find_program(const char *name, char *buf, size_t size);

// Starts argv[0] with argv. Standard input and output are pipes when asked
// for, else the null device; standard error appends to err_path when given.
// Null on a pipe, fork or allocation failure; a program that cannot be run
// ends with status 127.
ChildProcess *lp_spawn(const char *const *argv, int pipe_in, int pipe_out, const char *err_path);

struct SpawnOptions {
  int32_t pipe_in;
  int32_t pipe_out;
  int32_t err_to_out;      // standard error shares standard output (pipe or null device)
  const char *err_path;    // else appended to this file when given, else the null device
  const char *const *env;  // null-ended "NAME=value" entries over the launcher's environment
};
ChildProcess *lp_spawn_with(const char *const *argv, const SpawnOptions &opts);
int lp_proc_write(ChildProcess *proc, const void *data, size_t len);
void lp_proc_close_in(ChildProcess *proc);
int lp_proc_readline(ChildProcess *proc, char *dst, size_t dst_size);
// Exit status 0 to 255, or 128 after a signal; frees the handle.
int lp_proc_wait(ChildProcess *proc);
void lp_proc_kill(ChildProcess *proc);

// Replaces the process; returns -1 only when that fails.
int lp_exec(char *const *argv);
