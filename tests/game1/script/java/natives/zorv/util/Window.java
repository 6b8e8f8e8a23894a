// Native declarations of zorv/util/Window as scripts declare them.
package zorv.util;

public class Window {
  public static native Window create(int p0);
  public native int getSignal();
  public native void signal(int p0);
  public native void clear();
  public native void close();
  public native void waitkey(int p0);
  public native void wait(int p0);
  public native void closeWaitKey();
  public native void print(java.lang.String p0);
  public native void print(java.lang.String[] p0, int p1);
  public native void setSize(int p0, int p1);
  public native void setLocation(int p0, int p1);
  public native void setName(java.lang.String p0);
}
