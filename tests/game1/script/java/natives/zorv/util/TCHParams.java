package zorv.util;

// Laid out from the back of the field array: key, frame, curve after the class word.
public class TCHParams {
  public int curve;
  public int frame;
  public float key;
}
