// Times Bench.loop on the host JVM (the interpreter benchmark's reference):
// BenchHost N ROUNDS prints the fastest round's nanoseconds and the loop's
// result.
public class BenchHost {
  public static void main(String[] args) {
    final int n = Integer.parseInt(args[0]), rounds = Integer.parseInt(args[1]);
    int result = 0;
    long best = Long.MAX_VALUE;
    for (int k = 0; k < rounds; ++k) {
      final long start = System.nanoTime();
      result = Bench.loop(n);
      final long took = System.nanoTime() - start;
      if (took < best) best = took;
    }
    System.out.println(best + " " + result);
  }
}
