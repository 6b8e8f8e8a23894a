package java.lang;

public final class StringBuffer {
  private final StringBuilder b = new StringBuilder();

  public StringBuffer() {}

  public StringBuffer append(String s) {
    b.append(s);
    return this;
  }

  public String toString() { return b.toString(); }
}
