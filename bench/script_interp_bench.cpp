// The script interpreter on a linear congruential generator scattering into
// an array (the Bench fixture class), prepared and on its checked loop alone,
// and on loops of static calls and of a static field, against the same loops
// compiled natively
// (-O2 -fwrapv, as the Java semantics of int overflow need), and against the
// host JVM's own interpreter (java -Xint) on the same class. Iterations of
// the loop per second are the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/lcg_loop.h"
#include "game1/script/vm.h"
#include "support/class_pack.h"
#include "support/process.h"
#include "support/script_rig.h"

namespace {

using bench_lcg::kLoop;
using bench_lcg::native_loop;

void BM_ScriptLcgLoopNative(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(native_loop(kLoop));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ScriptLcgLoopNative);

__attribute__((noinline)) int32_t native_calls(int n) {
  int32_t x = 12345;
  for (int i = 0; i < n; i++) x = x * 1103515245 + 12345;
  return x;
}

// Runs Bench.`name`(kLoop) on the interpreter, its prepared register code
// on or (`checked`) off, against the native result.
void run_bench_method(benchmark::State &state, const char *name, int32_t (*native)(int), bool checked) {
  zt::ScriptRig rig(false);
  jvm_prepared_off_for_tests(checked);
  ScriptMethod *m = rig.method("Bench", name, "(I)I");
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  if (!m || !t) {
    state.SkipWithError("no Bench method");
    jvm_prepared_off_for_tests(false);
    return;
  }
  u32 word = kLoop;
  JNI_callMethod(t, m, &word, &word);
  if ((s32)word != native(kLoop)) {
    state.SkipWithError("the interpreter's result differs from the native loop's");
    jvm_prepared_off_for_tests(false);
    return;
  }
  for (auto _ : state) {
    JNI_initThread(t);
    word = kLoop;
    JNI_callMethod(t, m, &word, &word);
    benchmark::DoNotOptimize(word);
  }
  jvm_prepared_off_for_tests(false);
  state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_ScriptLcgLoopInterpreted(benchmark::State &state) { run_bench_method(state, "loop", native_loop, false); }
BENCHMARK(BM_ScriptLcgLoopInterpreted);

// The checked loop alone, as every method ran before methods were prepared.
void BM_ScriptLcgLoopCheckedOnly(benchmark::State &state) { run_bench_method(state, "loop", native_loop, true); }
BENCHMARK(BM_ScriptLcgLoopCheckedOnly);

// A call a step: what a call costs between register code and the checked loop.
void BM_ScriptCallLoopInterpreted(benchmark::State &state) { run_bench_method(state, "calls", native_calls, false); }
BENCHMARK(BM_ScriptCallLoopInterpreted);
void BM_ScriptCallLoopCheckedOnly(benchmark::State &state) { run_bench_method(state, "calls", native_calls, true); }
BENCHMARK(BM_ScriptCallLoopCheckedOnly);

// A static field read and written a step: the checked loop runs both for
// prepared methods too.
void BM_ScriptFieldLoopInterpreted(benchmark::State &state) { run_bench_method(state, "fields", native_calls, false); }
BENCHMARK(BM_ScriptFieldLoopInterpreted);
void BM_ScriptFieldLoopCheckedOnly(benchmark::State &state) { run_bench_method(state, "fields", native_calls, true); }
BENCHMARK(BM_ScriptFieldLoopCheckedOnly);

// The same loop on the host JVM with its JIT off, pinned where this process
// is: each iteration is one run of the JVM timing 200 rounds, its fastest
// round the iteration's time. Skipped without a JVM.
void BM_ScriptLcgLoopHostJvmInterpreted(benchmark::State &state) {
#ifdef ZORV_HOST_JAVA
  for (auto _ : state) {
    zt::RunOptions o;
    o.args = {"-Xint", "-cp", zt::java_fixture_dir("classes"), "BenchHost", std::to_string(kLoop), "200"};
    o.build_emulator = false;
    o.timeout_ms = 120000;
    const zt::RunResult r = zt::run(ZORV_HOST_JAVA, o);
    long long ns = 0;
    int result = 0;
    if (r.exit_code != 0 || sscanf(r.out.c_str(), "%lld %d", &ns, &result) != 2 || ns <= 0) {
      state.SkipWithError(("the host JVM did not run BenchHost: " + r.err).c_str());
      return;
    }
    if (result != native_loop(kLoop)) {
      state.SkipWithError("the host JVM's result differs from the native loop's");
      return;
    }
    state.SetIterationTime((double)ns / 1e9);
  }
  state.SetItemsProcessed(state.iterations() * kLoop);
#else
  state.SkipWithError("built without a host JVM");
#endif
}
BENCHMARK(BM_ScriptLcgLoopHostJvmInterpreted)->UseManualTime()->Iterations(3);

}  // namespace
