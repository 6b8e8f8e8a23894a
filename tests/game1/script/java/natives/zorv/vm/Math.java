// Native declarations of zorv/vm/Math as scripts declare them.
package zorv.vm;

public class Math {
  public static native int random();
  public static native float atan2(float p0, float p1);
  public static native float cos(float p0);
  public static native float sin(float p0);
}
