package java.lang;

public final class StringBuilder {
  private byte[] buf = new byte[16];
  private int count;

  public StringBuilder() {}

  private void put(int b) {
    if (count == buf.length) {
      byte[] n = new byte[buf.length * 2];
      for (int i = 0; i < count; i++) n[i] = buf[i];
      buf = n;
    }
    buf[count++] = (byte) b;
  }

  public StringBuilder append(String s) {
    if (s == null) s = "null";
    for (int i = 0; i < s.length(); i++) put(s.charAt(i));
    return this;
  }

  public StringBuilder append(char c) {
    put(c);
    return this;
  }

  public StringBuilder append(boolean b) { return append(b ? "true" : "false"); }

  public StringBuilder append(int v) {
    if (v == 0) {
      put('0');
      return this;
    }
    if (v < 0) put('-');
    int start = count;
    // Negative digits so that the smallest int has a magnitude too.
    int n = v < 0 ? v : -v;
    while (n != 0) {
      put('0' - n % 10);
      n /= 10;
    }
    for (int i = start, j = count - 1; i < j; i++, j--) {
      byte t = buf[i];
      buf[i] = buf[j];
      buf[j] = t;
    }
    return this;
  }

  public int length() { return count; }

  public String toString() {
    byte[] r = new byte[count];
    for (int i = 0; i < count; i++) r[i] = buf[i];
    return new String(r);
  }
}
