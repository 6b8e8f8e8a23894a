package java.lang;

// The script machine's String: its first field is the byte array of its text.
public final class String {
  private final byte[] value;

  public String(byte[] bytes) { value = bytes; }

  public int length() { return value.length; }

  public char charAt(int i) { return (char) (value[i] & 0xFF); }

  public boolean equals(Object o) {
    if (!(o instanceof String)) return false;
    String s = (String) o;
    if (s.value.length != value.length) return false;
    for (int i = 0; i < value.length; i++)
      if (s.value[i] != value[i]) return false;
    return true;
  }

  public int hashCode() {
    int h = 0;
    for (int i = 0; i < value.length; i++) h = 31 * h + (value[i] & 0xFF);
    return h;
  }

  public String toString() { return this; }

  public static String valueOf(int i) { return new StringBuilder().append(i).toString(); }
}
