// Native declarations of zorv/Light as scripts declare them.
package zorv;

public class Light {
  public int peer;
  public int id;
  public native void setColor(float p0, float p1, float p2);
  public native void setDirection(float p0, float p1, float p2);
  public native void setDirection2(float p0, float p1, float p2);
  public native void setGlobalPointLightCol(int p0, float p1, float p2, float p3);
  public native void setGlobalPointLightPos(int p0, float p1, float p2, float p3);
  public native void setGlobalPointLightReset();
}
