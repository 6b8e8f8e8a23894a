// The interpreter benchmark: a linear congruential generator scattering into an array.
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
}
