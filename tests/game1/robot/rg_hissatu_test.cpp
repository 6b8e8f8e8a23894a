// The special move's weapon combinations.
#include "game1/robot/rg_hissatu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/robot/rg_weapon.h"

namespace {

// A weapon with its own data record, zeroed apart from what the test sets. The weapon points into
// the same object, so a W must stay where it was built and not be copied.
struct W {
  RgWeaponEss ess;
  RgWeapon wpn;
  W(const char *key, f32 shots = 10, u32 flags = 0, int busy = 0) {
    memset(&ess, 0, sizeof ess);
    strncpy(ess.m_szKey, key, sizeof ess.m_szKey - 1);
    memset(&wpn, 0, sizeof wpn);
    wpn.m_pEss = &ess;
    wpn.m_uControlFlag = flags;
    wpn.m_fShotNum = shots;
    // Otherwise the method stays null, and such a weapon counts as not busy.
    if (busy) wpn.m_inMethod.m_pIsBusy = [](RgWeapon *) -> s32 { return 1; };
  }
};

TEST(RgHissatu, CombinationsOneTable) {
  // The second hammer's key is in lower case, so the two-hammer case also shows that letter case
  // does not matter.
  W hmr("HMR55AG"), hmr2("hmr55ag"), empty("HMR55AG", 0), busy("HMR55AG", 10, 0, 1), lm("LM11VX"), shd("SHD12VX"),
      hg("HG45VX"), hg2("HG75VX"), er("ER-VX"), bsw("BSW13AG"), grd("GRD20AG"), fist("sude", 1e8f, 4),
      fist2("sude", 1e8f, 4), pod("BMP45VX");
  static const struct {
    const char *name;
    s32 type;
    W *left, *right, *back;
    int want;
  } cases[] = {
      {"type 1: two hammers", 1, &hmr, &hmr2, nullptr, 1},
      {"type 1: an empty hammer", 1, &empty, &hmr, nullptr, 0},
      {"type 1: a busy hammer", 1, &hmr, &busy, nullptr, 0},
      {"type 1: one hammer", 1, &hmr, &lm, nullptr, 0},
      {"type 1: bare back counts as empty", 1, &hmr, &hmr2, &fist, 1},
      {"type 1: a back weapon forbids it", 1, &hmr, &hmr2, &pod, 0},
      {"type 0", 0, &shd, &lm, nullptr, 1},
      {"type 0 sides swapped", 0, &lm, &shd, nullptr, 0},
      {"type 2", 2, &hg, &hg2, nullptr, 1},
      {"type 3 bare hands", 3, &fist, &fist2, nullptr, 1},
      {"type 3 one weapon", 3, &fist, &hg, nullptr, 0},
      {"type 4", 4, &er, &hg, nullptr, 1},
      {"type 5", 5, &grd, &bsw, nullptr, 1},
      {"type 6 never", 6, &hmr, &hmr2, nullptr, 0},
      {"a hand empty", 1, nullptr, &hmr2, nullptr, 0},
  };
  for (const auto &c : cases) {
    // Slots run left, right, back, and an empty one is null. Sides count: type 0 accepts SHD12VX
    // left with LM11VX right, but not the reverse.
    RgWeapon *slots[3] = {c.left ? &c.left->wpn : nullptr, c.right ? &c.right->wpn : nullptr,
                          c.back ? &c.back->wpn : nullptr};
    EXPECT_EQ(RgHissatuCheck(c.type, slots), c.want) << c.name;
  }
  // A missing slot array gives no combination.
  EXPECT_EQ(RgHissatuCheck(1, nullptr), 0);
}

}  // namespace
