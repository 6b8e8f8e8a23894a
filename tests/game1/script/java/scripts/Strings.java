// Strings: literals, concatenation, characters, equality and hashes.
public class Strings {
  static String joined;
  static String[] parts;
  static int[] facts;
  static final String NAME = "zorv";
  static final int SEVEN = 7;
  static final float HALF = 0.5f;
  static final short NEG = -3;
  static final char CH = 'Z';
  static final byte BY = 100;
  static final boolean YES = true;
  static int[] squares = new int[6];

  static {
    for (int i = 0; i < squares.length; i++) squares[i] = i * i;
  }

  public static void run() {
    int n = -42;
    char c = 'q';
    String a = "alpha";
    String b = "al" + "pha";
    StringBuilder sb = new StringBuilder();
    for (int i = 0; i < 5; i++) sb.append(i).append(',');
    joined = "n=" + n + " c=" + c + " " + a + " " + true + " " + sb.toString() + -2147483648;
    parts = new String[] {a, b, sb.toString(), String.valueOf(1234), "" + 0};
    String d = new StringBuilder().append("alp").append("ha").toString();
    facts = new int[] {a.length(), joined.length(), a.charAt(2), a.equals(d) ? 1 : 0, a == b ? 1 : 0,
        a.equals("beta") ? 1 : 0, a.hashCode(), "zorv/Chr".hashCode(), d.equals(a) ? 1 : 0};
  }
}
