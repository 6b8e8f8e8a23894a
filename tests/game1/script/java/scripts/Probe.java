// Scripts for the thread tests; the natives are test functions.
public class Probe {
  int value;
  static int[] guard;

  static native void note(int v);
  static native void sleep(int frames);
  static native int hold(int v);
  static native void resetLater();
  static native void restart();

  public static void sleeper() {
    note(1);
    sleep(3);
    note(2);
  }

  public static void nested() {
    note(1);
    int r = one(5);
    note(r);
  }

  static int one(int x) { return two(x) + 1; }

  static int two(int x) {
    int v = three(x) * 2;
    return v;
  }

  static int three(int x) {
    note(3);
    int y = hold(x);
    note(4);
    return y + x;
  }

  public static void t1() { note(1); }
  public static void t2() { note(2); resetLater(); note(20); }
  public static void t3() { note(3); }

  public static void first() {
    note(100);
    restart();
    note(101);
  }

  public static void second() { note(200); }

  public static void outOfBounds() {
    int[] a = new int[3];
    guard = new int[] {42};
    note(1);
    a[3] = 7;
    note(2);
  }

  public static void negativeIndex() {
    byte[] a = new byte[3];
    guard = new int[] {43};
    a[-1] = 7;
    note(2);
  }

  public static void nullField() {
    Probe p = null;
    note(1);
    p.value = 3;
    note(2);
  }

  public static void nullArray() {
    int[] a = null;
    a[0] = 1;
    note(2);
  }

  static int down(int n) { return n <= 0 ? 0 : down(n - 1) + 1; }

  public static void runaway() {
    note(1);
    note(down(1000));
  }

  public static void longs() {
    long x = 5000000000L;
    note(1);
    note((int) (x >> 3));
  }

  public static void exhaust() {
    note(1);
    int[][] all = new int[1000][];
    for (int i = 0; i < all.length; i++) all[i] = new int[1000];
    note(2);
  }

  public static void divide() {
    int zero = 0, min = -2147483648, m1 = -1;
    note(7 / zero);
    note(7 % zero);
    note(min / m1);
    note(min % m1);
  }
}
