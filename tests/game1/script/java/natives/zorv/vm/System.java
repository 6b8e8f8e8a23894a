// Native declarations of zorv/vm/System as scripts declare them.
package zorv.vm;

public class System {
  public static native void arraycopy(java.lang.Object p0, int p1, java.lang.Object p2, int p3, int p4);
  public static native void sleep(int p0);
  public static native void println(java.lang.String p0);
  public static native void waitFor(java.lang.Object p0);
  public static native void methodSignal(int p0);
}
