package zorv.util;

public class TCHParams {
  public float key;
  public int frame;
  public int curve;
}
