// Native declarations of zorv/util/Toolkit as scripts declare them.
package zorv.util;

public class Toolkit {
  public native void getPeer(java.lang.Object p0);
  public native void call(java.lang.Object p0, java.lang.String p1);
  public native void loadResource(java.lang.Object p0, int p1);
  public native void loadResource(java.lang.String p0);
  public native void loadResource(java.lang.Object p0, java.lang.Object p1, int p2);
  public native void loadResource(java.lang.Object p0, int p1, int p2);
  public native void peerSetGroup(int p0, int p1);
}
