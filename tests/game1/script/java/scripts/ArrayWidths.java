// Arrays of every width, arrays of arrays and a sort.
public class ArrayWidths {
  static byte[] bytes;
  static char[] chars;
  static short[] shorts;
  static int[] ints;
  static float[] floats;
  static boolean[] flags;
  static String[] texts;
  static int[] lengths;

  public static void run() {
    bytes = new byte[6];
    chars = new char[4];
    shorts = new short[4];
    for (int i = 0; i < bytes.length; i++) bytes[i] = (byte) (i * 60 - 100);
    for (int i = 0; i < chars.length; i++) chars[i] = (char) (0xFFF0 + i * 3);
    for (int i = 0; i < shorts.length; i++) shorts[i] = (short) (i * 20000 - 30000);
    ints = new int[] {9, -4, 17, 0, 3, 3, -20, 8};
    for (int i = 0; i < ints.length; i++)
      for (int j = 0; j + 1 < ints.length - i; j++)
        if (ints[j] > ints[j + 1]) {
          int t = ints[j];
          ints[j] = ints[j + 1];
          ints[j + 1] = t;
        }
    floats = new float[5];
    for (int i = 0; i < floats.length; i++) floats[i] = i * 0.5f - 1.0f;
    flags = new boolean[3];
    flags[1] = true;
    int[][] rows = new int[3][];
    for (int i = 0; i < rows.length; i++) {
      rows[i] = new int[i + 2];
      for (int j = 0; j < rows[i].length; j++) rows[i][j] = i * 10 + j;
    }
    texts = new String[] {"zero", null, "two"};
    int bsum = 0;
    for (int i = 0; i < bytes.length; i++) bsum += bytes[i];
    int csum = 0;
    for (int i = 0; i < chars.length; i++) csum += chars[i];
    lengths = new int[] {bytes.length, chars.length, rows.length, rows[2].length, rows[2][3], rows[1][0] + rows[0][1],
        texts.length, bsum, csum, shorts[0] + shorts[3]};
  }
}
