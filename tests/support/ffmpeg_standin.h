// Stand-ins for ffmpeg: shell scripts named "ffmpeg" in a folder of their
// own, for tests that put that folder alone on PATH. Each run appends its
// arguments to the folder's run log as the other stand-ins do
// (support/stand_in_log.h).
#pragma once
#include <string>
#include <vector>

namespace zt {

// Writes `dir`/ffmpeg running `body` (the system's tools on its own PATH;
// $LOG is the run log, already written) and returns `dir`.
std::string ffmpeg_standin(const std::string &dir, const std::string &body);
// The run log's lines, each split into its fields.
std::vector<std::vector<std::string>> standin_runs(const std::string &dir);

// A texture-movie decoder: reads "FAKEIPU width height frames" from
// /dev/fd/3 and writes that many RGBA frames, frame k made of bytes k mod 256;
// it also logs where its descriptor 3 leads, as a second line "fd3", path.
extern const char *const standin_ipu_decoder;
// A stream for it (64 bytes, or `size` when larger).
std::string standin_ipu_stream(int width, int height, int frames, size_t size = 64);

// A music decoder whose "decoding" is the input file's bytes as they are
// (the input is the argument after -i, "file:" taken off), so a test writes
// the samples it wants into a track file. With a gate, it then waits until
// that file exists before it ends.
std::string standin_music_copy(const std::string &gate = "");
// A music decoder that never ends: zero samples, about ten times as fast as
// they play.
extern const char *const standin_music_endless;

}  // namespace zt
