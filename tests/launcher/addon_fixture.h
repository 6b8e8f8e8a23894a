// What the add-on tests share: packs in a folder of the test, the files of a
// tree as a map (to see that nothing else changed), and scans that fail the
// test with bsdtar's message.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/launcher_fixture.h"
#include "support/addon_pack.h"

namespace lt {

// Every entry below root, links not followed: "f:" and the bytes of a file,
// "l:" and the target of a link, "d" for a folder.
inline std::map<std::string, std::string> tree_of(const std::string &root) {
  std::map<std::string, std::string> t;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(root, ec))) return t;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    const std::string rel = std::filesystem::relative(it->path(), root, ec).string();
    if (it->is_symlink(ec)) t[rel] = "l:" + std::filesystem::read_symlink(it->path(), ec).string();
    else if (it->is_directory(ec)) t[rel] = "d";
    else t[rel] = "f:" + zt::read_file(it->path().string());
  }
  return t;
}

// A pack made by bsdtar in the test's "packs" folder.
inline std::string test_pack(const zt::TempDir &tmp, const std::string &file, const std::vector<zt::PackFile> &files,
                             zt::PackFormat format = zt::PackFormat::zip) {
  const std::string path = tmp / ("packs/" + file);
  EXPECT_TRUE(zt::make_pack(path, files, format));
  return path;
}

class AddonTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    mods_ = launcher.mods_dir;
    lp_mkdirs(mods_.c_str());
  }
  void TearDown() override {
    addon_plan_free(&scan_);
    LauncherTest::TearDown();
  }
  std::string pack(const std::string &file, const std::vector<zt::PackFile> &files,
                   zt::PackFormat format = zt::PackFormat::zip) {
    return test_pack(tmp_, file, files, format);
  }
  // Scans into scan_ (the earlier scan freed); the error text.
  std::string scan(const std::string &path, int want = 0, const char *bsdtar = "bsdtar") {
    addon_plan_free(&scan_);
    char err[300] = "";
    EXPECT_EQ(addon_scan(bsdtar, path.c_str(), &scan_, err, sizeof err), want) << err;
    return err;
  }
  std::vector<std::string> dests() const {
    std::vector<std::string> v;
    for (int i = 0; i < scan_.member_count; ++i) v.push_back(scan_.members[i].dest);
    return v;
  }
  // Runs the whole install, polling as the dialog does; its last status.
  AddonStatus install(int replace, const char *bsdtar = "bsdtar") {
    addon_check_dest(&scan_, mods_.c_str());
    AddonJob *job = addon_install_start(&scan_, bsdtar, mods_.c_str(), replace);
    AddonStatus st{};
    EXPECT_NE(job, nullptr);
    if (!job) return st;
    for (;;) {
      addon_install_status(job, &st);
      if (st.done) break;
      usleep(2000);
    }
    addon_install_free(job);
    return st;
  }
  std::string remove(const std::string &id, int want = 0) {
    char msg[300] = "";
    EXPECT_EQ(addon_remove(mods_.c_str(), id.c_str(), msg, sizeof msg), want) << msg;
    return msg;
  }
  std::string mods(const std::string &rel) const { return mods_ + "/" + rel; }

  std::string mods_;
  AddonScan scan_{};
};

}  // namespace lt
