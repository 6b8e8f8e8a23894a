// The one place where the game programs start ffmpeg and ffprobe (movies,
// texture movies, replacement music; in core, so that every floor that
// decodes reaches it). Arguments go as arrays, never through a shell;
// the program is looked up on PATH before the fork; the child only moves
// its descriptors into place and execs; every child dies with the thread
// that started it, and is killed and reaped by its pid.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/console/types.h"

// An input with the protocols and demuxers ffmpeg may use for it, so that a
// file posing as a movie (a playlist, a concat script, a URL) fails to open
// instead of reaching elsewhere.
struct PcFfInput {
  std::string url;        // "file:/abs/path", or a subfile range of one
  const char *protocols;  // for -protocol_whitelist
  const char *formats;    // for -format_whitelist
};

// Demuxers of replacement movie files (.mp4 .mov .m4v, .mkv .webm, .avi),
// of the disc's program streams, and of its IPU streams.
constexpr char PC_FF_MOVIE_FORMATS[] = "mov,matroska,avi";
constexpr char PC_FF_DISC_MPEG_FORMATS[] = "mpeg";
constexpr char PC_FF_DISC_IPU_FORMATS[] = "ipu";

// A local file; false when its absolute path cannot be had.
bool pc_ff_file_input(const char *path, const char *formats, PcFfInput *in);
// Bytes start to end (exclusive) of a local file.
bool pc_ff_range_input(const char *path, u64 start, u64 end, const char *formats, PcFfInput *in);
// Appends "-protocol_whitelist" P "-format_whitelist" F, then "-i" (when
// `with_i`) and the input.
void pc_ff_add_input(std::vector<std::string> &args, const PcFfInput &in, bool with_i);

// The program's path: `name` itself when it holds a '/', else the first
// executable regular file of that name in a PATH folder (empty entries,
// which would mean the working folder, are skipped). False when none.
bool pc_ff_find(const char *name, std::string *path);

struct PcFfChild {
  pid_t pid = 0;    // 0: none
  int out_fd = -1;  // read end of the child's standard output
  int fd3 = -1;     // read end of the child's descriptor 3, -1: none
};

// Starts `program` with `args` (args[0] is the name it sees): standard
// input /dev/null, standard output a pipe, descriptor 3 a second pipe when
// `with_fd3`, standard error inherited, every other descriptor closed. The
// read ends are close-on-exec. False (nothing left open) when the program is
// not on PATH or a pipe or the fork failed; a failed exec shows as exit 127.
bool pc_ff_start(const char *program, const std::vector<std::string> &args, bool with_fd3, PcFfChild *child);
// The same with the child's descriptor 3 a copy of `input_fd` (a file it
// reads, such as an in-memory one, as "/dev/fd/3"); the caller keeps its own.
bool pc_ff_start_with_input(const char *program, const std::vector<std::string> &args, int input_fd,
                            PcFfChild *child);
// Reads exactly n bytes from a child's pipe (interrupted reads retried);
// false at its end or an error before that.
bool pc_ff_read_full(int fd, void *dst, size_t n);
// Sets the capacity of a pipe (F_SETPIPE_SZ); the kernel's cap applies.
void pc_ff_pipe_size(int fd, int bytes);
// Kills the child (SIGKILL), closes the read ends and reaps it by pid.
void pc_ff_kill(PcFfChild *child);
// Closes the read ends and waits for the child: its exit status when it
// exited, else -1.
int pc_ff_wait(PcFfChild *child);

// Runs a probe and keeps its standard output (at most `cap` - 1 bytes, the
// rest is read and dropped; NUL-ended). Its exit status when it exited
// normally; -1 when it could not start, died by a signal, or was killed
// after `timeout_ms` without ending.
int pc_ff_capture(const char *program, const std::vector<std::string> &args, char *out, size_t cap, int timeout_ms);
