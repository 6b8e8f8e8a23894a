// The ffmpeg runner: PATH lookup, the child's descriptors, probes with their
// output cap and deadline, killing and reaping, and the inputs with their
// whitelists. Driven with small system programs in place of ffmpeg.
#include "platform/core/ffmpeg.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace {

std::string read_all(int fd) {
  std::string s;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return s;
    s.append(buf, (size_t)n);
  }
}

// The working folder, its malloc'd name freed.
std::string working_folder() {
  char *p = get_current_dir_name();
  std::string s = p ? p : "";
  free(p);
  return s;
}

// Whether `pid` is still a child of this process (running or a zombie).
bool is_child(pid_t pid) {
  int status;
  pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == 0) return true;
  return false;
}

TEST(FfRunner, FindsProgramsOnPath) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "bin/tool", "#!/bin/sh\n"));
  ASSERT_TRUE(zt::write_file(dir / "plain/tool", "not runnable"));
  ASSERT_EQ(chmod((dir / "bin/tool").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "folder/tool").c_str(), 0755), 0);
  struct Case {
    std::string path;
    std::string name;
    bool found;
    std::string want;
  };
  const Case cases[] = {
      {dir / "plain" + ":" + dir / "bin", "tool", true, dir / "bin/tool"},
      {dir / "folder" + ":" + dir / "bin", "tool", true, dir / "bin/tool"},  // a folder of that name is skipped
      {dir / "plain", "tool", false, ""},
      {":" + dir / "plain", "tool", false, ""},  // an empty entry is not the working folder
      {"", "tool", false, ""},
      {"", dir / "bin/tool", true, dir / "bin/tool"},  // a path is taken as it is
      {dir / "bin", "", false, ""},
  };
  const std::string cwd = working_folder();
  ASSERT_EQ(chdir((dir / "bin").c_str()), 0);
  for (const Case &c : cases) {
    zt::EnvScope p("PATH", c.path);
    std::string got;
    EXPECT_EQ(pc_ff_find(c.name.c_str(), &got), c.found) << c.path << " " << c.name;
    if (c.found) {
      EXPECT_EQ(got, c.want) << c.path;
    }
  }
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// The child gets /dev/null, the pipe, the inherited standard error and the
// second pipe, and nothing else, even when the parent's own 0 and 1 are
// closed (so a pipe lands on a number the child needs).
TEST(FfRunner, ChildHasOnlyItsDescriptors) {
  int stray = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(stray, 0);
  struct Case {
    bool close_low;
    bool with_fd3;
    const char *want_fds;
  };
  const Case cases[] = {
      {false, true, "0\n1\n2\n3\n"},
      {false, false, "0\n1\n2\n"},
      {true, true, "0\n1\n2\n3\n"},
      {true, false, "0\n1\n2\n"},
  };
  for (const Case &c : cases) {
    int saved_in = dup(0), saved_out = dup(1);
    if (c.close_low) {
      close(0);
      close(1);
    }
    // Until the parent's 0 and 1 come back, the read ends may sit there.
    PcFfChild child;
    const bool started =
        pc_ff_start("sh", {"sh", "-c", "ls /proc/$$/fd; read x && echo got; exec 2>/dev/null; echo three >&3"}, c.with_fd3, &child);
    const int cloexec = started ? fcntl(child.out_fd, F_GETFD) & FD_CLOEXEC : -1;
    const std::string out = started ? read_all(child.out_fd) : "";
    const std::string three = started && c.with_fd3 ? read_all(child.fd3) : "";
    const int status = started ? pc_ff_wait(&child) : -2;
    dup2(saved_in, 0);
    dup2(saved_out, 1);
    close(saved_in);
    close(saved_out);
    ASSERT_TRUE(started);
    EXPECT_EQ(cloexec, FD_CLOEXEC);
    EXPECT_EQ(out, c.want_fds) << "standard input is /dev/null: nothing read";
    EXPECT_EQ(three, c.with_fd3 ? "three\n" : "");
    EXPECT_EQ(status, c.with_fd3 ? 0 : 2) << "without a descriptor 3 the shell's redirection fails";
    EXPECT_EQ(child.pid, 0);
    EXPECT_EQ(child.out_fd, -1);
  }
  close(stray);
}

// An input of the caller's (an in-memory file) is the child's descriptor 3,
// read from its start through /dev/fd/3; the caller's descriptor stays open.
TEST(FfRunner, GivenInputIsDescriptorThree) {
  int mem = memfd_create("input", MFD_CLOEXEC);
  ASSERT_GE(mem, 0);
  ASSERT_EQ(write(mem, "stream bytes", 12), 12);
  PcFfChild child;
  ASSERT_TRUE(pc_ff_start_with_input("sh", {"sh", "-c", "ls /proc/$$/fd; cat /dev/fd/3"}, mem, &child));
  EXPECT_EQ(child.fd3, -1) << "nothing to read back on descriptor 3";
  EXPECT_EQ(read_all(child.out_fd), "0\n1\n2\n3\nstream bytes");
  EXPECT_EQ(pc_ff_wait(&child), 0);
  EXPECT_EQ(fcntl(mem, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "the caller's copy is untouched";
  close(mem);
  EXPECT_FALSE(pc_ff_start_with_input("sh", {"sh", "-c", "true"}, -1, &child));
  EXPECT_EQ(child.pid, 0);
}

TEST(FfRunner, CaptureResults) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "garbage", "\x7f" "ELF but not really"));
  ASSERT_EQ(chmod((dir / "garbage").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> args;
    size_t cap;
    int timeout_ms;
    int status;
    std::string out;
  };
  const std::string big(1023, 'y');
  const Case cases[] = {
      {{"sh", "-c", "printf 'a=1\\nb=2\\n'"}, 1024, 10000, 0, "a=1\nb=2\n"},
      {{"sh", "-c", "exit 3"}, 1024, 10000, 3, ""},
      {{"sh", "-c", "kill -9 $$"}, 1024, 10000, -1, ""},
      // More output than kept: the rest is read, so the probe ends normally.
      {{"sh", "-c", "head -c 24000 /dev/zero | tr '\\0' y; exit 5"}, 1024, 30000, 5, big},
      // Hangs: killed at the deadline.
      {{"sleep", "30"}, 1024, 200, -1, ""},
      {{"sh", "-c", "exec 1>&- && exec sleep 30"}, 1024, 200, -1, ""},
      {{dir / "garbage"}, 1024, 10000, 127, ""},
  };
  for (const Case &c : cases) {
    char out[1024];
    const std::string program = c.args[0];
    EXPECT_EQ(pc_ff_capture(program.c_str(), c.args, out, c.cap, c.timeout_ms), c.status) << c.args.back();
    EXPECT_EQ(std::string(out), c.out) << c.args.back();
  }
  zt::EnvScope none("PATH", "");
  char out[16] = "x";
  EXPECT_EQ(pc_ff_capture("sh", {"sh", "-c", "true"}, out, sizeof out, 1000), -1) << "not on PATH";
  EXPECT_STREQ(out, "");
}

TEST(FfRunner, KillReapsByPid) {
  PcFfChild child;
  ASSERT_TRUE(pc_ff_start("sleep", {"sleep", "30"}, true, &child));
  const pid_t pid = child.pid;
  ASSERT_TRUE(is_child(pid));
  pc_ff_kill(&child);
  EXPECT_FALSE(is_child(pid));
  EXPECT_EQ(child.pid, 0);
  EXPECT_EQ(child.out_fd, -1);
  EXPECT_EQ(child.fd3, -1);
  pc_ff_kill(&child);  // again: nothing
}

// A decoder dies with the thread that started it (a reader thread ended by
// a crash or an exit takes its ffmpeg along).
TEST(FfRunner, ChildDiesWithItsStarter) {
  pid_t pid = 0;
  int out_fd = -1;
  std::thread starter([&] {
    PcFfChild child;
    if (pc_ff_start("sleep", {"sleep", "30"}, false, &child)) {
      pid = child.pid;
      out_fd = child.out_fd;
    }
  });
  starter.join();
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  close(out_fd);
}

TEST(FfRunner, InputsCarryTheirWhitelists) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "a,b:c.mp4", "x"));
  const std::string cwd = working_folder();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  PcFfInput file, range, given, empty;
  const bool file_ok = pc_ff_file_input("./a,b:c.mp4", PC_FF_MOVIE_FORMATS, &file);
  const bool range_ok = pc_ff_range_input("a,b:c.mp4", 4096, 10240, PC_FF_DISC_MPEG_FORMATS, &range);
  const bool given_ok = pc_ff_file_input("/some/where.mkv", PC_FF_MOVIE_FORMATS, &given);
  const bool empty_ok = pc_ff_file_input("", PC_FF_MOVIE_FORMATS, &empty);
  const std::string abs = working_folder() + "/a,b:c.mp4";
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  ASSERT_TRUE(file_ok);
  ASSERT_TRUE(range_ok);
  ASSERT_TRUE(given_ok);
  EXPECT_FALSE(empty_ok);
  EXPECT_EQ(given.url, "file:/some/where.mkv");
  EXPECT_EQ(file.url, "file:" + abs);
  EXPECT_STREQ(file.protocols, "file");
  EXPECT_STREQ(file.formats, "mov,matroska,avi");
  EXPECT_EQ(range.url, "subfile,,start,4096,end,10240,,:file:" + abs);
  EXPECT_STREQ(range.protocols, "file,subfile");
  EXPECT_STREQ(range.formats, "mpeg");
  std::vector<std::string> args = {"ffprobe"};
  pc_ff_add_input(args, range, true);
  const std::vector<std::string> want = {"ffprobe", "-protocol_whitelist", "file,subfile", "-format_whitelist",
                                         "mpeg", "-i", range.url};
  EXPECT_EQ(args, want);
  std::vector<std::string> bare;
  pc_ff_add_input(bare, file, false);
  EXPECT_EQ(bare.back(), file.url);
  EXPECT_EQ(bare.size(), 5u);
}

}  // namespace
