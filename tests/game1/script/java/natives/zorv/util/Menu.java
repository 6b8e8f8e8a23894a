// Native declarations of zorv/util/Menu as scripts declare them.
package zorv.util;

public class Menu {
  public static native Menu create();
  public native void addQuery(java.lang.String p0);
  public native void addQuery(java.lang.String[] p0, int p1);
  public native void addItem(java.lang.String p0);
  public native int getSelected();
  public native void setLocation(int p0, int p1);
  public native void setVisible(boolean p0);
  public native void setCursor(int p0);
}
