// The interpreter benchmark: a linear congruential generator scattering into
// an array, a loop of small static calls and one through a static field.
public class Bench {
  static int[] buf = new int[1024];

  public static int loop(int n) {
    int x = 12345;
    int[] b = buf;
    for (int i = 0; i < n; i++) {
      x = x * 1103515245 + 12345;
      b[(x >>> 16) & 1023] += x;
    }
    return x;
  }

  static int next(int x) {
    return x * 1103515245 + 12345;
  }

  public static int calls(int n) {
    int x = 12345;
    for (int i = 0; i < n; i++) x = next(x);
    return x;
  }

  static int seed;

  public static int fields(int n) {
    seed = 12345;
    for (int i = 0; i < n; i++) seed = seed * 1103515245 + 12345;
    return seed;
  }
}
