// Native declarations of zorv/util/Toolkit as scripts declare them.
package zorv.util;

public class Toolkit {
  public static native Object getPeer(java.lang.Object p0);
  public static native void call(java.lang.Object p0, java.lang.String p1);
  public static native void loadResource(java.lang.Object p0, int p1);
  public static native Object loadResource(java.lang.String p0);
  public static native void loadResource(java.lang.Object p0, java.lang.Object p1, int p2);
  public static native void loadResource(java.lang.Object p0, int p1, int p2);
  public static native void peerSetGroup(int p0, int p1);
}
