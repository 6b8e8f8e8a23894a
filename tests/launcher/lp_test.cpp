#include "launcher/lp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "support/temp_dir.h"

namespace {

// Sets or unsets a variable for one scope.
class EnvScope {
 public:
  EnvScope(const char *name, const char *value) : name_(name) {
    // The old value is copied before the change, since the pointer from getenv may not outlive it.
    // getenv is used because lp_env gives null for an empty variable, which would then be restored
    // as absent.
    if (const char *old = getenv(name)) old_ = old, had_ = true;
    lp_setenv(name, value);
  }
  // A null value removes the variable, while an empty string would leave it set.
  ~EnvScope() { lp_setenv(name_.c_str(), had_ ? old_.c_str() : nullptr); }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Reads until the output ends but does not wait, so the caller still owes lp_proc_wait. The buffer
// is larger than the 4096-character pieces long lines arrive in, so it never cuts them further.
std::vector<std::string> lines_of(ChildProcess *p) {
  std::vector<std::string> v;
  char line[8192];
  while (lp_proc_readline(p, line, sizeof line)) v.push_back(line);
  return v;
}

TEST(LpFolders, StandardFoldersFromTheEnvironment) {
  struct Case {
    const char *xdg_config, *xdg_data, *home;  // null: unset
    const char *config, *data;
  };
  // The second row shows that an empty XDG variable counts as unset: with HOME at /h the result is
  // /h/.config, not a path starting at the root. The third shows XDG winning over HOME.
  static const Case cases[] = {
      {nullptr, nullptr, "/h", "/h/.config/zorvanel-pc", "/h/.local/share/zorvanel-pc"},
      {"", "", "/h", "/h/.config/zorvanel-pc", "/h/.local/share/zorvanel-pc"},
      {"/c", "/d", "/h", "/c/zorvanel-pc", "/d/zorvanel-pc"},
  };
  for (const auto &c : cases) {
    EnvScope a("XDG_CONFIG_HOME", c.xdg_config), b("XDG_DATA_HOME", c.xdg_data), h("HOME", c.home);
    char buf[1024];
    lp_config_dir(buf, sizeof buf);
    EXPECT_STREQ(buf, c.config);
    lp_data_dir(buf, sizeof buf);
    EXPECT_STREQ(buf, c.data);
  }
  EnvScope h("HOME", "");
  char home[1024];
  lp_home(home, sizeof home);
  EXPECT_NE(home[0], 0);  // the password entry's folder, or "/"
}

TEST(LpFolders, ExeDirIsTheTestProgramsFolder) {
  char buf[1024], self[1024];
  lp_exe_dir(buf, sizeof buf);
  // readlink writes no terminating zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  EXPECT_EQ(std::string(self), std::string(buf) + "/zorv_launcher_tests");
}

TEST(LpFiles, MkdirsMakesEveryLevelAndStopsAtAFile) {
  zt::TempDir t;
  EXPECT_EQ(lp_mkdirs((t / "x/y/z").c_str()), 0);
  EXPECT_TRUE(lp_isdir((t / "x/y/z").c_str()));
  EXPECT_EQ(lp_mkdirs((t / "x/y/z").c_str()), 0);  // already there
  ASSERT_TRUE(zt::write_file(t / "a/b", "file"));
  EXPECT_EQ(lp_mkdirs((t / "a/b/c").c_str()), -1);
  EXPECT_FALSE(lp_isdir((t / "a/b/c").c_str()));
  EXPECT_TRUE(lp_isfile((t / "a/b").c_str()));
  EXPECT_FALSE(lp_isfile((t / "a").c_str()));
  EXPECT_EQ(lp_filesize((t / "a/b").c_str()), 4);
  EXPECT_EQ(lp_filesize((t / "none").c_str()), -1);
  // One name of 1100 characters is beyond the 255 bytes common Linux filesystems allow, and has to
  // come back as a failure.
  EXPECT_EQ(lp_mkdirs(std::string(1100, 'a').c_str()), -1);
}

TEST(LpFiles, ListingPutsFoldersFirstThenNamesWithoutCase) {
  zt::TempDir t;
  // Seven entries are made and five expected, because names starting with a dot are left out.
  for (const char *f : {"b", "A", "c", ".hidden"}) zt::write_file(t / f, "x");
  for (const char *d : {"Z", "y", ".git"}) lp_mkdirs((t / d).c_str());
  DirEntry *list = nullptr;
  int n = lp_list_dir(t.path().c_str(), &list);
  ASSERT_EQ(n, 5);
  // Plain byte order would put "Z" before "y" and "A", "b", "c" would look the same either way, so
  // the two folders are what prove that case is ignored.
  const char *want[] = {"y", "Z", "A", "b", "c"};
  for (int i = 0; i < n; ++i) {
    EXPECT_STREQ(list[i].name, want[i]);
    EXPECT_EQ(list[i].is_dir, i < 2);
  }
  free(list);
  // The pointer still holds the freed address here, so the null check below proves that a failed
  // listing clears it.
  EXPECT_EQ(lp_list_dir((t / "missing").c_str(), &list), -1);
  EXPECT_EQ(list, nullptr);
}

TEST(LpFiles, RootsAreFoldersThatExist) {
  DirEntry *list = nullptr;
  int n = lp_roots(&list);
  ASSERT_GE(n, 1);
  EXPECT_STREQ(list[n - 1].name, "/");
  for (int i = 0; i < n; ++i) EXPECT_TRUE(lp_isdir(list[i].name)) << list[i].name;
  free(list);
}

TEST(LpChild, LinesEndAtLineFeedsWithoutCarriageReturns) {
  // The output has no final line feed, yet "tail" must still arrive as a line.
  const char *argv[] = {"sh", "-c", "printf 'x\\r\\ntail'", nullptr};
  ChildProcess *p = lp_spawn(argv, 0, 1, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lines_of(p), (std::vector<std::string>{"x", "tail"}));
  EXPECT_EQ(lp_proc_wait(p), 0);
}

TEST(LpChild, LongLinesComeInPiecesOfTheBufferAndTheDestination) {
  const char *argv[] = {"sh", "-c", "head -c 5000 /dev/zero | tr '\\0' a; echo; echo end", nullptr};
  ChildProcess *p = lp_spawn(argv, 0, 1, nullptr);
  ASSERT_NE(p, nullptr);
  std::vector<std::string> v = lines_of(p);
  ASSERT_EQ(v.size(), 3u);
  // 5000 characters split into 4096 and 904. The line feed then closes the second piece and adds
  // no empty line of its own.
  EXPECT_EQ(v[0], std::string(4096, 'a'));
  EXPECT_EQ(v[1], std::string(904, 'a'));
  EXPECT_EQ(v[2], "end");
  EXPECT_EQ(lp_proc_wait(p), 0);
  p = lp_spawn(argv, 0, 1, nullptr);
  char small[10];
  ASSERT_EQ(lp_proc_readline(p, small, sizeof small), 1);
  // Ten bytes hold nine characters and the terminating zero.
  EXPECT_STREQ(small, "aaaaaaaaa");
  lp_proc_kill(p);
  // The status is not checked: the shell may have finished before the kill or been ended by it.
  lp_proc_wait(p);
}

TEST(LpChild, InputPipeReachesTheChild) {
  const char *argv[] = {"cat", nullptr};
  ChildProcess *p = lp_spawn(argv, 1, 1, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lp_proc_write(p, "one\ntwo\n", 8), 1);
  EXPECT_EQ(lp_proc_write(p, "", 0), 1);
  // cat ends only when its input does, so without this close the reading below would never finish.
  lp_proc_close_in(p);
  EXPECT_EQ(lp_proc_write(p, "x", 1), 0);  // closed
  EXPECT_EQ(lines_of(p), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(lp_proc_wait(p), 0);
}

TEST(LpChild, WritingToADeadChildFails) {
  lp_init();
  const char *argv[] = {"true", nullptr};
  ChildProcess *p = lp_spawn(argv, 1, 0, nullptr);
  ASSERT_NE(p, nullptr);
  // One mebibyte is more than a pipe holds by default. A short text could fit in the pipe before
  // the child exits, and the write would then succeed.
  std::string big(1 << 20, 'x');
  EXPECT_EQ(lp_proc_write(p, big.data(), big.size()), 0);
  EXPECT_EQ(lp_proc_wait(p), 0);
}

// A program that cannot be started still yields a child, and the failure appears only as status
// 127 from the wait. A killed child gives plain 128, without the signal's number added.
TEST(LpChild, ExitStatusesSignalsAndMissingPrograms) {
  struct Case {
    std::vector<const char *> argv;
    bool kill;
    int status;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 3"}, false, 3},
      {{"sleep", "30"}, true, 128},
      {{"/nonexistent/program"}, false, 127},
      {{"zorv-no-such-program-anywhere"}, false, 127},
      {{"/dev/null"}, false, 127},  // not executable
  };
  for (const auto &c : cases) {
    std::vector<const char *> argv = c.argv;
    argv.push_back(nullptr);
    ChildProcess *p = lp_spawn(argv.data(), 0, 0, nullptr);
    ASSERT_NE(p, nullptr) << c.argv[0];
    if (c.kill) lp_proc_kill(p);
    EXPECT_EQ(lp_proc_wait(p), c.status) << c.argv[0];
  }
}

TEST(LpChild, StandardErrorAppendsToTheGivenFile) {
  zt::TempDir t;
  std::string log = t / "err.log";
  zt::write_file(log, "before\n");
  const char *argv[] = {"sh", "-c", "echo out; echo err >&2", nullptr};
  ChildProcess *p = lp_spawn(argv, 0, 1, log.c_str());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lines_of(p), std::vector<std::string>{"out"});
  EXPECT_EQ(lp_proc_wait(p), 0);
  EXPECT_EQ(zt::read_file(log), "before\nerr\n");
}

// Standard error on the output pipe, as "2>&1" would put it, and entries
// laid over the launcher's environment for this child alone.
TEST(LpChild, StandardErrorOnTheOutputAndEnvironmentEntries) {
  EnvScope inherited("ZORV_LP_OVER", "inherited");
  EnvScope kept("ZORV_LP_KEPT", "kept");
  const char *env[] = {"LC_ALL=C.UTF-8", "ZORV_LP_OVER=", nullptr};
  const char *argv[] = {"sh", "-c", "echo out; echo err >&2; echo \"$LC_ALL/$ZORV_LP_OVER/$ZORV_LP_KEPT\"", nullptr};
  // In order: no input pipe, an output pipe, standard error joined to it, no log file, and the
  // extra entries.
  SpawnOptions o = {0, 1, 1, nullptr, env};
  ChildProcess *p = lp_spawn_with(argv, o);
  ASSERT_NE(p, nullptr);
  // The middle part is empty because "ZORV_LP_OVER=" hides the inherited value, while the variable
  // not named in the entries passes through.
  EXPECT_EQ(lines_of(p), (std::vector<std::string>{"out", "err", "C.UTF-8//kept"}));
  EXPECT_EQ(lp_proc_wait(p), 0);
  EXPECT_STREQ(lp_env("ZORV_LP_OVER"), "inherited");  // the launcher's own is untouched
  // Without an output pipe both go to the null device, not to a log.
  zt::TempDir t;
  const std::string log = t / "err.log";
  SpawnOptions quiet = {0, 0, 1, log.c_str(), nullptr};
  p = lp_spawn_with(argv, quiet);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lp_proc_wait(p), 0);
  EXPECT_FALSE(zt::path_exists(log));
}

// Children started at once from several threads each hold descriptors 0
// to 2 only: no pipe of another child, no descriptor of the launcher, even
// above 255.
TEST(LpChild, ChildrenOfSeveralThreadsGetOnlyTheirOwnDescriptors) {
  lp_init();
  int leak = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leak, 0);
  // dup2 leaves the new descriptor open across exec, so 300 would reach a child unless it is
  // closed on the way.
  ASSERT_EQ(dup2(leak, 300), 300);
  std::vector<std::thread> threads;
  // Each thread writes only to its own list, so no lock is needed, and the lists are read after
  // the joins.
  std::vector<std::string> failures[4];
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 8; ++i) {
        std::string tag = std::to_string(t) + "-" + std::to_string(i);
        const char *argv[] = {ZORV_FAKE_GAME, tag.c_str(), nullptr};
        ChildProcess *p = lp_spawn(argv, 1, 1, nullptr);
        if (!p) {
          failures[t].push_back("no child");
          continue;
        }
        std::string out;
        char line[8192];
        while (lp_proc_readline(p, line, sizeof line)) out += std::string(line) + "\n";
        lt::Started s = lt::parse_started(out);
        if (s.args != std::vector<std::string>{ZORV_FAKE_GAME, tag}) failures[t].push_back("args of " + tag);
        if (s.fds != std::vector<int>{0, 1, 2}) failures[t].push_back("descriptors of " + tag + ":\n" + out);
        // An ignored signal stays ignored across exec, so the child must have the default put back
        // before its program starts.
        if (s.sigpipe != "default") failures[t].push_back("SIGPIPE of " + tag);
        if (lp_proc_wait(p) != 0) failures[t].push_back("status of " + tag);
      }
    });
  for (auto &th : threads) th.join();
  close(leak);
  close(300);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  for (const auto &f : failures) EXPECT_TRUE(f.empty()) << f.front();
}

TEST(LpChild, ProgramsAreFoundOnThePathBeforeStarting) {
  zt::TempDir t;
  lp_mkdirs((t / "b").c_str());
  ASSERT_EQ(symlink(ZORV_FAKE_GAME, (t / "b/fakeprog").c_str()), 0);
  // This folder comes first on the path, so the search has to pass over a file of the right name
  // that cannot be run.
  zt::write_file(t / "a/fakeprog", "not executable");
  std::string path = t / "a" + ":" + t / "b";
  EnvScope p("PATH", path.c_str());
  char found[1024];
  ASSERT_EQ(lp_find_program("fakeprog", found, sizeof found), 0);
  EXPECT_EQ(std::string(found), t / "b/fakeprog");
  EXPECT_EQ(lp_find_program("nothing-like-this", found, sizeof found), -1);
  // A name with a slash is tested where it points and not looked up, so the good copy in "b" does
  // not help.
  EXPECT_EQ(lp_find_program((t / "a/fakeprog").c_str(), found, sizeof found), -1);
  const char *argv[] = {"fakeprog", "x", nullptr};
  ChildProcess *c = lp_spawn(argv, 0, 1, nullptr);
  ASSERT_NE(c, nullptr);
  char line[4096];
  ASSERT_EQ(lp_proc_readline(c, line, sizeof line), 1);
  // The child sees the name as the caller gave it, not the full path that was found.
  EXPECT_STREQ(line, "arg fakeprog");
  EXPECT_EQ(lp_proc_wait(c), 0);
  char *missing[] = {(char *)"nothing-like-this", nullptr};
  // On success the call would replace the test program itself, so only the failing case can be
  // tried here.
  EXPECT_EQ(lp_exec(missing), -1);
}

TEST(LpEnv, SetRemoveAndPresence) {
  lp_setenv("ZORV_LP_TEST", "v");
  EXPECT_STREQ(lp_env("ZORV_LP_TEST"), "v");
  lp_setenv("ZORV_LP_TEST", "");
  // An empty variable reads as having no value, though it is still present. Code that must tell
  // empty from absent needs lp_env_present.
  EXPECT_EQ(lp_env("ZORV_LP_TEST"), nullptr);
  EXPECT_TRUE(lp_env_present("ZORV_LP_TEST"));
  lp_setenv("ZORV_LP_TEST", nullptr);
  EXPECT_FALSE(lp_env_present("ZORV_LP_TEST"));
  EXPECT_GE(lp_cpus(), 1);
}

}  // namespace
