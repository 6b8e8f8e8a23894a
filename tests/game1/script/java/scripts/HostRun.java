import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.Comparator;

// Runs each named class's static run() on the host JVM and prints its static
// fields the way the script machine's tests print them.
public class HostRun {
  static String value(Object v, Class<?> t) {
    if (v == null) return "null";
    if (t == float.class) return Integer.toHexString(Float.floatToRawIntBits((Float) v));
    if (t == boolean.class) return ((Boolean) v) ? "1" : "0";
    if (t == char.class) return Integer.toString((Character) v);
    return v.toString();
  }

  // HostRun OUTPUT CLASS...
  public static void main(String[] args) throws Exception {
    java.io.PrintStream out = new java.io.PrintStream(new java.io.FileOutputStream(args[0]), true, "UTF-8");
    for (String name : Arrays.copyOfRange(args, 1, args.length)) {
      Class<?> c = Class.forName(name);
      c.getMethod("run").invoke(null);
      Field[] fields = c.getDeclaredFields();
      Arrays.sort(fields, Comparator.comparing(Field::getName));
      for (Field f : fields) {
        if (!Modifier.isStatic(f.getModifiers())) continue;
        f.setAccessible(true);
        Class<?> t = f.getType();
        Object v = f.get(null);
        StringBuilder line = new StringBuilder(name + "." + f.getName());
        if (t.isArray() && v != null) {
          line.append(":");
          Class<?> e = t.getComponentType();
          int n = java.lang.reflect.Array.getLength(v);
          for (int i = 0; i < n; i++) line.append(" ").append(value(java.lang.reflect.Array.get(v, i), e));
        } else {
          line.append(" = ").append(value(v, t));
        }
        out.println(line);
      }
    }
  }
}
