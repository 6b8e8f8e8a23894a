// Native declarations of zorv/util/Layout as scripts declare them.
package zorv.util;

public class Layout {
  public native void set(java.lang.Object p0, int p1);
  public static native Layout getManager(int p0);
}
