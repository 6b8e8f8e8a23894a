// Class packs and class loading over javac-compiled fixtures.
#include <gtest/gtest.h>

#include <cstring>

#include "game1/script/vm.h"
#include "support/capture.h"
#include "support/class_pack.h"
#include "support/script_rig.h"
#include "support/temp_dir.h"

namespace {

// An unreadable fixture fails the test with its path, but the helper still returns, so later
// checks may fail as well.
std::string fixture_class(const std::string &rel) {
  bool ok = false;
  std::string bytes = zt::read_file(zt::java_fixture_dir("classes") + "/" + rel, &ok);
  EXPECT_TRUE(ok) << rel;
  return zt::pack_class_bytes(bytes);
}

// The entry stores its name with a length, which is used here instead of relying on a closing
// zero.
std::string entry_name(const PdbEntry *e) { return std::string((const char *)(uintptr_t)e->name, e->name_length); }

// Both parts of a path must match in full, so java/lang/Str does not find String.class and
// zorv/util does not stand in for zorv. Files in the "." directory are found with or without the
// "./" in front.
TEST(ScriptPack, FilesAreFoundByWholeDirectoryAndFileNames) {
  zt::LoadedPack pack(zt::pdb_pack({{".", "Arith.class", "A"}, {"java/lang", "String.class", "S"},
                                    {"java/lang", "StringBuilder.class", "B"}, {"zorv", "Chr.class", "C"}}));
  struct Case {
    const char *path;
    const char *data;  // null: not found
  };
  static const Case cases[] = {
      {"Arith.class", "A"},       {"java/lang/String.class", "S"}, {"java/lang/StringBuilder.class", "B"},
      {"java/lang/Str", nullptr}, {"java/lang/String.classX", nullptr}, {"java/String.class", nullptr},
      {"zorv/Chr.class", "C"},    {"zorv/util/Chr.class", nullptr},   {"./Arith.class", "A"},
  };
  for (const Case &c : cases) {
    PdbEntry *e = PDB_findFile(pack.data(), c.path);
    if (!c.data) {
      EXPECT_EQ(e, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.path;
    EXPECT_EQ(std::string((const char *)(uintptr_t)e->data, e->size), c.data) << c.path;
  }
}

// The first PDB_getEntry turns the stored offsets into addresses and sets the flag. Without the
// flag a second call would add the base again, which is why the name's address is compared across
// the two calls. A group's entries follow directly after it, hence g + 1.
TEST(ScriptPack, IsRelocatedInPlaceOnce) {
  zt::LoadedPack pack(zt::pdb_pack({{"zorv", "Chr.class", "C"}}));
  PdbGroup *g;
  int n;
  ASSERT_NE(PDB_getEntry(pack.data(), &g, &n), nullptr);
  ASSERT_EQ(n, 1);
  const u32 name = g->name;
  EXPECT_EQ(((PdbHeader *)pack.data())->relocated, 1);
  EXPECT_EQ(std::string((const char *)(uintptr_t)name, g->name_length), "zorv");
  PDB_getEntry(pack.data(), &g, &n);
  EXPECT_EQ(g->name, name);
  EXPECT_EQ(entry_name((PdbEntry *)(g + 1)), "Chr.class");
}

TEST(ScriptPack, BadPacksAreRefusedWithALogLine) {
  std::string good = zt::pdb_pack({{"zorv", "Chr.class", "C"}});
  std::string magic = good;
  magic[0] = 'X';
  std::string past = good;
  // In little-endian order this is the top byte of the size, so 0x7F makes it more than two
  // thousand million bytes.
  past[12 + 8 + 15] = (char)0x7F;  // the entry's size runs past the pack
  std::string cut = good.substr(0, 30);
  for (const std::string *bytes : {&magic, &past, &cut}) {
    zt::LoadedPack pack(*bytes);
    zt::StderrCapture err;
    initClassDB();
    EXPECT_FALSE(jvm_pack_check(pack.data(), pack.size()));
    // JNI_loadClassDB takes a pointer and no length, so the shortened pack is put only to
    // jvm_pack_check, which is told the real size.
    if (bytes != &cut) {
      EXPECT_EQ(JNI_loadClassDB(0, pack.data()), nullptr);
      EXPECT_EQ(classDB[0], nullptr);
      EXPECT_NE(err.take().find("script: class pack"), std::string::npos);
    }
    if (bytes == &cut) continue;
    PdbGroup *g;
    // Starts at 7 so that the 0 below proves the call wrote it.
    int n = 7;
    EXPECT_EQ(PDB_getEntry(pack.data(), &g, &n), nullptr);
    EXPECT_EQ(n, 0);
  }
}

// Slot -1 means the first free one, here 0, as slot 2 is already taken. Adding 256 to a slot
// number reads that slot back without replacing it, so p3 is ignored and p1 returned.
TEST(ScriptPack, SlotsAreKeptTakenAndReadBack) {
  initClassDB();
  zt::LoadedPack p1(zt::pdb_pack({})), p2(zt::pdb_pack({})), p3(zt::pdb_pack({}));
  EXPECT_EQ(JNI_loadClassDB(2, p1.data()), p1.data());
  EXPECT_EQ(JNI_loadClassDB(-1, p2.data()), p2.data());
  EXPECT_EQ(classDB[0], p2.data());
  EXPECT_EQ(JNI_loadClassDB(256 + 2, p3.data()), p1.data());
  EXPECT_EQ(classDB[2], p1.data());
  // Two slots are in use and these six loads take the rest, so the next request finds none and
  // gets null.
  for (int i = 0; i < 6; i++) JNI_loadClassDB(-1, p3.data());
  EXPECT_EQ(JNI_loadClassDB(-1, p3.data()), nullptr);
  // The packs end with this test, so the table must not go on pointing into them.
  initClassDB();
}

TEST(ScriptClasses, ConstantValuesAndLayout) {
  zt::ScriptRig rig;
  ScriptClass *s = rig.load("Strings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->state, 11);
  EXPECT_EQ(rig.static_int("Strings", "SEVEN"), 7);
  ScriptField *name = lookupClassField(s, loadConstString2("NAME", -1), 1);
  // For a static field, value is the address of its slot, which holds the object reference here.
  // For an instance field it is the byte offset inside the object, as the layout checks below use
  // it.
  const u32 *obj = *(u32 **)(uintptr_t)name->value;
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(jvm_object_class(obj), classString);
  EXPECT_EQ(((ScriptArray *)(uintptr_t)obj[1])->length, 4u);
  // A class without fields is its header word; a subclass's first field follows its super's.
  EXPECT_EQ(classObject->instance_size, 4u);
  ScriptClass *shape = rig.load("Shape"), *rect = rig.load("Rect");
  ASSERT_NE(rect, nullptr);
  u32 first = ~0u;
  // Static fields come first in the array, so instance fields start at static_count. Taking the
  // lowest offset keeps the check independent of the order in which they are listed.
  for (u32 i = rect->static_count; i < rect->field_count; i++) first = std::min(first, rect->fields[i].value);
  EXPECT_EQ(first, shape->instance_size);
  EXPECT_EQ(rect->instance_size, shape->instance_size + 8);
  // The lookup covers the class's own fields and not those of its super: x is declared in Shape,
  // so asking Rect for it gives null.
  EXPECT_EQ(lookupClassField(rect, loadConstString2("x", -1), 0), nullptr);
  EXPECT_NE(lookupClassField(shape, loadConstString2("x", -1), 0), nullptr);
  // Vector4f: z, y, x, w after the class word.
  ScriptClass *v = rig.load("zorv/util/Vector4f");
  ASSERT_NE(v, nullptr);
  // The class word fills bytes 0 to 3, which puts z at 4, y at 8, x at 12 and w at 16.
  const char *order[] = {"z", "y", "x", "w"};
  for (u32 i = 0; i < 4; i++)
    EXPECT_EQ(lookupClassField(v, loadConstString2(order[i], -1), 0)->value, 4 + 4 * i) << order[i];
}

TEST(ScriptClasses, ArraysAndInstanceTests) {
  zt::ScriptRig rig;
  ScriptArray *a = newArray(classInt, 3);
  ASSERT_NE(a, nullptr);
  // The elements lie in the same block, right behind the array header.
  EXPECT_EQ(a->elements, (void *)(a + 1));
  EXPECT_EQ(a->length, 3u);
  ScriptClass *ints = jvm_object_class(a);
  ASSERT_NE(ints, nullptr);
  EXPECT_EQ(std::string(ints->name->text, ints->name->length), "[I");
  ScriptClass *strings = lookupArray(classString);
  EXPECT_EQ(std::string(strings->name->text, strings->name->length), "[Ljava/lang/String;");
  // An array class is made once per element class, so a second lookup must give the same pointer
  // and classes can be compared by address.
  EXPECT_EQ(lookupArray(classString), strings);
  ScriptClass *floats = lookupArray(classFloat);
  EXPECT_TRUE(instanceOf(classObject, floats));
  EXPECT_TRUE(instanceOf(classObject, lookupArray(strings)));
  EXPECT_FALSE(instanceOf(ints, floats));
  EXPECT_TRUE(instanceOf(ints, classObject));
  // The class being tested goes first and the wanted one second: a Square is a Shape, but not the
  // other way round.
  EXPECT_TRUE(instanceOf(rig.load("Square"), rig.load("Shape")));
  EXPECT_FALSE(instanceOf(rig.load("Shape"), rig.load("Square")));
  EXPECT_FALSE(JNI_isInstanceOf(nullptr, classObject));
  EXPECT_TRUE(JNI_isInstanceOf(newObject(rig.load("Rect")), rig.load("Shape")));
}

// Loading InitA has to bring in InitB while InitA's own initialiser is under way. The values fit
// only if InitB's initialiser has finished before InitA goes on.
TEST(ScriptClasses, NestedClassInitialisersRunOnTheirOwnThreads) {
  zt::ScriptRig rig;
  ASSERT_NE(rig.load("InitA"), nullptr);
  EXPECT_EQ(rig.static_int("InitB", "b"), 41);
  EXPECT_EQ(rig.static_int("InitA", "a"), 42);
  EXPECT_EQ(rig.static_int("InitA", "after"), 84);
}

// The same classes sit in slots 1 and 2, and the lower slot wins. The address test works because a
// method's code is used in place inside the pack, so a pack must stay in memory as long as its
// classes are in use.
TEST(ScriptClasses, AClassIsReadFromTheFirstSlotThatHoldsIt) {
  zt::ScriptRig rig;
  zt::LoadedPack extra(zt::fixture_classes_pack());
  ASSERT_NE(JNI_loadClassDB(2, extra.data()), nullptr);
  ScriptMethod *m = rig.method("Loops", "run");
  ASSERT_NE(m, nullptr);
  const u8 *code = (const u8 *)m->code;
  EXPECT_TRUE(code > (u8 *)classDB[1] && code < (u8 *)classDB[1] + ((PdbHeader *)classDB[1])->size);
}

// Classes live on the script heap, so popping the frame drops those loaded since the push. After
// the pop, first is used as an address to compare and is not read until the class has been loaded
// there again. Running a method then shows that the reloaded class is whole.
TEST(ScriptClasses, ClassesLoadedAfterAMarkGoWithThePopAndComeBack) {
  zt::ScriptRig rig;
  JNI_pushFrame();
  ScriptClass *first = rig.load("Recursion");
  ASSERT_NE(first, nullptr);
  JNI_popFrame();
  ScriptClass *again = rig.load("Recursion");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, first);  // read again into the same place
  ScriptThread *t = rig.run("Recursion", "run");
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);
}

// One refusal: the name asked for, which is also the file's name in the pack, the bytes stored
// there, and the text the log line must contain.
struct BadClass {
  const char *name;
  std::string bytes;
  const char *log;
};

TEST(ScriptClasses, BrokenClassFilesAreRefusedWithALogLine) {
  const std::string good = fixture_class("Recursion.class");
  std::string magic = good;
  magic[0] = 0;
  std::string tag = good;
  // A class file opens with 4 bytes of magic, 2 + 2 of version and 2 of pool count, so the first
  // pool entry begins at byte 10.
  tag[10] = 2;  // the first pool entry's tag
  // In the last row the bytes are good but stored as Arith.class, so the refusal comes from the
  // name inside the file not matching the one asked for.
  const BadClass cases[] = {
      {"Recursion", magic, "its magic is not 0xCAFEBABE"},
      {"Recursion", good.substr(0, 40), "a text runs past the class"},
      {"Recursion", good.substr(0, good.size() - 9), "truncated"},
      {"Recursion", tag, "a constant of a kind the machine does not run"},
      {"Lambda", fixture_class("Lambda.class"), "a constant of a kind the machine does not run"},
      {"Arith", good, "it names itself Recursion"},
  };
  for (const BadClass &c : cases) {
    // The machine is set up by hand, since slot 1 must hold the broken pack. The language classes
    // have to be in slot 0 before initVM runs.
    std::vector<u32> heap(0x10000);
    zt::LoadedPack lang(zt::fixture_lang_pack());
    zt::LoadedPack pack(zt::pdb_pack({{".", std::string(c.name) + ".class", c.bytes}}));
    JNI_initSystem(heap.data(), (u32)heap.size() * 4);
    JNI_loadClassDB(0, lang.data());
    JNI_loadClassDB(1, pack.data());
    initVM();
    zt::StderrCapture err;
    // Starts as a value other than null, so that the check below proves a refused load clears it.
    ScriptClass *out = (ScriptClass *)1;
    EXPECT_EQ(loadStaticClass(&out, c.name), 0) << c.log;
    EXPECT_EQ(out, nullptr);
    const std::string log = err.take();
    EXPECT_NE(log.find(std::string("script: class ") + c.name + ".class refused"), std::string::npos) << log;
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    // The heap and both packs end with this pass of the loop, so the slots are emptied first.
    initClassDB();
  }
}

// The names are separated by colons, and index tells which one matched: StageScript extends the
// second, so it is 1. Names must match in full, as the shortened pair shows. The result is
// compared over a fixed number of characters, without relying on a closing zero.
TEST(ScriptClasses, PackScanFindsTheMainClassByItsSuperClass) {
  zt::ScriptRig rig;
  int index = -1;
  const char *name = JNI_searchClasses(classDB[1], "zorv/Scene:zorv/Stage", 2, &index);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name, 11), "StageScript");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(JNI_searchClasses(classDB[1], "zorv/Scen:zorv/Stag", 2, &index), nullptr);
  // With 1 in place of 2 the search compares the class's own name instead of its super's.
  name = JNI_searchClasses(classDB[1], "Loops", 1, &index);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name, 5), "Loops");
  zt::LoadedPack lib(zt::pdb_pack({{".", "Loops.class", fixture_class("Loops.class")},
                                   {".", "Recursion.class", fixture_class("Recursion.class")}}));
  JNI_loadClassDB(3, lib.data());
  JNI_loadClassLibrary(lib.data());
  EXPECT_EQ(rig.load("Recursion")->state, 11);
}

}  // namespace

namespace {

// Counts are in words, not parameters: long and double take two each, so (JD) is 4. References and
// arrays take one, whatever their depth. The letter is the first character of the result type,
// hence '[' for an array.
TEST(ScriptClasses, DescriptorsGiveWordCountsAndClasses) {
  zt::ScriptRig rig;
  struct Case {
    const char *descriptor;
    int args, result;
    char letter;
  };
  static const Case cases[] = {
      {"()V", 0, 0, 'V'},
      {"(IFZ)I", 3, 1, 'I'},
      {"(JD)J", 4, 2, 'J'},
      {"([[Ljava/lang/String;I[F)Lzorv/Chr;", 3, 1, 'L'},
      {"(Ljava/lang/Object;C)[I", 2, 1, '['},
  };
  for (const Case &c : cases) {
    int args = -1, result = -1;
    char letter = 0;
    ASSERT_EQ(methodDescripter(loadConstString2(c.descriptor, -1), &args, &result, &letter), 1) << c.descriptor;
    EXPECT_EQ(args, c.args) << c.descriptor;
    EXPECT_EQ(result, c.result) << c.descriptor;
    EXPECT_EQ(letter, c.letter) << c.descriptor;
  }
  int a, r;
  char l;
  // Without an opening parenthesis the text is no method descriptor, and the call returns 0.
  EXPECT_EQ(methodDescripter(loadConstString2("IV", -1), &a, &r, &l), 0);
  const char *sig = "I[Ljava/lang/String;Lzorv/Chr;V";
  // Each call reads one type and moves sig past it, so the checks depend on their order: int, then
  // the String array, then Chr.
  EXPECT_EQ(classFromSig(&sig), classInt);
  ScriptClass *strings = classFromSig(&sig);
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->component, classString);
  EXPECT_EQ(classFromSig(&sig), classJava_zorv_Chr);
  EXPECT_EQ(classFromSig(&sig), nullptr);  // 'V' names no class
  EXPECT_EQ(getClassFromSignature("Lno/Such;"), nullptr);
  const char *params = "(I[[FLzorv/Chr;)V";
  // Counts the words between the parentheses, here an int, an array and an object, and leaves the
  // pointer at the result type.
  EXPECT_EQ(sizeofDescripter(&params), 3);
  EXPECT_STREQ(params, "V");
}

}  // namespace
