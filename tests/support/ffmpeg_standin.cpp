/*
 * Writes shell scripts that take ffmpeg's place and reads back their run logs. ffmpeg_standin()
 * puts a common head, which logs the arguments, before one of the bodies here or a test's own.
 */
#include "support/ffmpeg_standin.h"

#include <sys/stat.h>

#include "support/stand_in_log.h"
#include "support/temp_dir.h"

namespace zt {

// tr takes the fill byte in octal: frame 10 turns the zero bytes into \12, which is byte 10.
const char *const standin_ipu_decoder =
    "printf 'fd3\\037%s\\n' \"$(readlink /proc/$$/fd/3)\" >> \"$LOG\"\n"
    "read -r magic w h n < /dev/fd/3 || exit 1\n"
    "[ \"$magic\" = FAKEIPU ] || exit 1\n"
    "k=0\n"
    "while [ $k -lt $n ]; do\n"
    "  head -c $((w * h * 4)) /dev/zero | tr '\\000' \"\\\\$(printf %o $((k % 256)))\" || exit 1\n"
    "  k=$((k + 1))\n"
    "done\n";

// The loop remembers the previous argument, so the last "-i" wins. The gate's path stands in
// single quotes and must not hold one.
std::string standin_music_copy(const std::string &gate) {
  std::string body =
      "for a; do [ \"$prev\" = -i ] && in=\"$a\"; prev=\"$a\"; done\n"
      "cat \"${in#file:}\" || exit 1\n";
  if (!gate.empty()) body += "while [ ! -e '" + gate + "' ]; do sleep 0.02; done\n";
  return body;
}

// About ten times real time, so that several at once stay far from the
// memory budget.
const char *const standin_music_endless = "while :; do head -c 19200 /dev/zero || exit 0; sleep 0.01; done\n";

std::string ffmpeg_standin(const std::string &dir, const std::string &body) {
  // The arguments are joined with byte 037, so spaces in them survive; the subshell keeps the
  // changed IFS from the body.
  const std::string script = "#!/bin/sh\nPATH=/usr/bin:/bin\nLOG='" + dir +
                             "/runs.log'\n(IFS=$(printf '\\037'); echo \"$*\") >> \"$LOG\"\n" + body;
  write_file(dir + "/ffmpeg", script);
  chmod((dir + "/ffmpeg").c_str(), 0755);
  return dir;
}

std::vector<std::vector<std::string>> standin_runs(const std::string &dir) { return stand_in_runs(dir + "/runs.log"); }

std::string standin_ipu_stream(int width, int height, int frames, size_t size) {
  std::string s = "FAKEIPU " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(frames) + "\n";
  // The decoder's read stops at the newline, so the dots after it are padding it does not look at.
  if (s.size() < size) s.resize(size, '.');
  return s;
}

}  // namespace zt
