// Native declarations of zorv/util/Format as scripts declare them.
package zorv.util;

public class Format {
  public native void floatToIntBits(float p0);
  public native void intBitsToFloat(int p0);
  public native void toInt(java.lang.String p0);
  public native void toString(char p0);
  public native void toString(float p0);
  public native void toString(int p0);
  public native void toString(boolean p0);
}
