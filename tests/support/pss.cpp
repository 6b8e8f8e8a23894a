#include "support/pss.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/temp_dir.h"

namespace zt {

namespace {

const size_t pack_size = 2048;

void put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += (char)(v >> (8 * i));
}

bool run_ffmpeg(const std::vector<std::string> &args, const std::string &log) {
  std::vector<char *> argv;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string mpeg2_program_stream(int frames, int width, int height) {
  const std::string dir = std::string(ZORV_TEST_BIN_DIR) + "/fixtures";
  mkdir(dir.c_str(), 0755);
  char name[128];
  snprintf(name, sizeof name, "/mpeg2-v1-%dx%d-%d.mpg", width, height, frames);
  const std::string path = dir + name;
  bool ok = false;
  std::string bytes = read_file(path, &ok);
  if (ok && !bytes.empty()) return bytes;
  const std::string tmp = path + ".part-" + std::to_string(getpid());
  char src[96];
  snprintf(src, sizeof src, "testsrc=size=%dx%d:rate=25", width, height);
  const std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", src,
                                         "-frames:v", std::to_string(frames), "-c:v", "mpeg2video", "-q:v", "6",
                                         "-g", "12", "-bf", "0", "-fflags", "+bitexact", "-flags", "+bitexact",
                                         "-f", "vob", tmp};
  if (!run_ffmpeg(args, tmp + ".log")) {
    ADD_FAILURE() << "ffmpeg could not make the MPEG-2 fixture (is scripts/setup.sh run?): "
                  << read_file(tmp + ".log");
    remove(tmp.c_str());
    remove((tmp + ".log").c_str());
    return "";
  }
  remove((tmp + ".log").c_str());
  rename(tmp.c_str(), path.c_str());
  return read_file(path);
}

std::string ads_file(const std::string &adpcm, uint32_t rate, uint32_t channels, uint32_t interleave) {
  std::string s = "SShd";
  put32(s, 0x18);  // head size
  put32(s, 0x10);  // PS-ADPCM
  put32(s, rate);
  put32(s, channels);
  put32(s, interleave);
  put32(s, 0xFFFFFFFF);  // loop start: none
  put32(s, 0xFFFFFFFF);  // loop end: none
  s += "SSbd";
  put32(s, (uint32_t)adpcm.size());
  return s + adpcm;
}

std::string pss_movie(const std::string &video, const std::string &sound, const PssOptions &opts) {
  std::string out;
  size_t sent = 0, packs = 0;
  bool first = true;
  for (size_t at = 0; at < video.size(); at += pack_size) {
    const std::string pack = video.substr(at, pack_size);
    // Packs of the stream end at the program end code; the sound goes before it.
    const bool last = at + pack_size >= video.size();
    out += last && pack.size() >= 4 && pack.compare(pack.size() - 4, 4, std::string("\0\0\1\xB9", 4)) == 0
               ? pack.substr(0, pack.size() - 4)
               : pack;
    if (pack.size() < 14 || pack.compare(0, 4, std::string("\0\0\1\xBA", 4)) != 0) {
      ADD_FAILURE() << "the program stream has no pack header at byte " << at;
      return "";
    }
    if (++packs % opts.every != 0 && !last) continue;
    while (sent < sound.size()) {
      std::string p = pack.substr(0, 13);
      p += (char)(0xF8 | 2);  // two stuffing bytes
      p += "\xFF\xFF";
      const size_t n = std::min(opts.chunk, sound.size() - sent);
      std::string pes;
      pes += (char)0x81;  // MPEG-2 PES, original
      if (first) {
        pes += (char)0x80;  // PTS
        pes += (char)5;
        pes += std::string("\x21\x00\x01\x00\x01", 5);
      } else {
        pes += (char)0x00;
        pes += (char)0;
      }
      pes += (char)opts.sub_stream;
      pes += (char)0xA0;
      pes += std::string(2, '\0');
      pes += sound.substr(sent, n);
      p += std::string("\0\0\1\xBD", 4);
      p += (char)(pes.size() >> 8);
      p += (char)(pes.size() & 0xFF);
      p += pes;
      out += p;
      sent += n;
      first = false;
      if (!last) break;
    }
  }
  out += std::string("\0\0\1\xB9", 4);
  return out;
}

}  // namespace zt
