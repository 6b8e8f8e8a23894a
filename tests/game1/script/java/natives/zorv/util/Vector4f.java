package zorv.util;

// Laid out from the back of the field array: z, y, x, w after the class word.
public class Vector4f {
  public float w, x, y, z;
}
