// Where the script machine answers otherwise than a JVM: calls bind to the
// named class, NaN compares low, frem truncates, byte fields read unsigned.
class Base {
  int who() { return 1; }
}

class Derived extends Base {
  int who() { return 2; }
}

public class PartRules {
  static int[] answers;
  static float[] remainders;
  static byte sbyte;
  static char schar;
  byte ibyte;

  public static void run() {
    Base b = new Derived();
    float zero = 0.0f;
    float nan = zero / zero;
    PartRules p = new PartRules();
    p.ibyte = -1;
    sbyte = -2;
    schar = (char) 0xFFFF;
    answers = new int[] {b.who(), nan < 1.0f ? 1 : 0, nan > 1.0f ? 1 : 0, p.ibyte, sbyte, schar};
    float x = 5.5f, y = 2.0f;
    remainders = new float[] {x % y, -5.5f * y % 3.0f};
  }
}
