// Native declarations of zorv/vm/System as scripts declare them.
package zorv.vm;

public class System {
  public native void arraycopy(java.lang.Object p0, int p1, java.lang.Object p2, int p3, int p4);
  public native void sleep(int p0);
  public native void println(java.lang.String p0);
  public native void waitFor(java.lang.Object p0);
  public native void methodSignal(int p0);
}
