// The Spline natives from a compiled script.

#include <gtest/gtest.h>

#include <vector>

#include "game1/actors/spline.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"

namespace {

std::vector<f32> floats;
void note_f(ScriptThread *, u32 *args, u32 *) { floats.push_back(pc_bits_f32(args[0])); }

TEST(SplineNatives, TheSplineNativesShareOneVector) {
  ASSERT_TRUE(zt::console_windows());
  zt::ScriptRig rig;
  floats.clear();
  jvm_native_override_for_tests("Java_SplineScript_noteF__F", note_f);
  rig.run("SplineScript", "run");
  // Knot parameters 5 and 10; at frame 5 (3, 4); then the first result reads the second.
  EXPECT_EQ(floats, (std::vector<f32>{5, 10, 3, 4, 6, 1, 1}));
  floats.clear();
  zt::StderrCapture err;
  rig.run("SplineScript", "tooMany");
  EXPECT_NE(err.take().find("spl: a cubic spline of 26 knots of 3 values is more than its arrays hold"),
            std::string::npos);
  EXPECT_EQ(floats, std::vector<f32>{0});
}

}  // namespace
