// Native declarations of zorv/util/Format as scripts declare them.
package zorv.util;

public class Format {
  public static native int floatToIntBits(float p0);
  public static native float intBitsToFloat(int p0);
  public static native int toInt(java.lang.String p0);
  public static native java.lang.String toString(char p0);
  public static native java.lang.String toString(float p0);
  public static native java.lang.String toString(int p0);
  public static native java.lang.String toString(boolean p0);
}
