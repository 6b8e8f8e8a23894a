// Integer and float arithmetic, shifts and conversions.
public class Arith {
  static int[] ints;
  static float[] floats;
  static int[] conversions;
  static int[] compares;

  static int pick(int i) { return i * 7 - 3; }

  public static void run() {
    int a = 123456789, b = -987654, min = -2147483648, m1 = -1, big = 2147483647;
    int s = 3, l = 35, n = 33;
    ints = new int[] {a + b, a - b, a * b, a / b, a % b, -a / 7, -a % 7, b / 13, b % 13,
        a << s, a >> 5, b >> 5, b >>> 5, a << l, b >>> n, b >> l, a & b, a | b, a ^ b, ~a, -b,
        big + 1, min - 1, min / m1, min % m1, min * m1, pick(6), pick(-6)};
    float x = 1.5f, y = -0.25f, z = 12345.678f, w = 3.0f;
    floats = new float[] {x + y, x - y, x * y, x / y, z * z, z / w, -z, 7.0f % w, -7.0f % w,
        (float) a, (float) b, (float) big, x * 0.0f};
    float f1 = 3.99f, f2 = -3.99f, f3 = 1e20f, f4 = -1e20f;
    conversions = new int[] {(int) f1, (int) f2, (int) f3, (int) f4, (byte) 300, (byte) 200, (char) m1,
        (short) 40000, (short) -40000, (byte) -129, (char) 70000, (int) (z * 10.0f)};
    compares = new int[] {x < y ? 1 : 0, x > y ? 1 : 0, x == x ? 1 : 0, x >= 1.5f ? 1 : 0, y <= -1.0f ? 1 : 0,
        a < b ? 1 : 0, a > b ? 1 : 0, a == a ? 1 : 0, b != b ? 1 : 0, min < 0 ? 1 : 0};
  }
}
