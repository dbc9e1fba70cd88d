// Writes the golden save-format files with the runtime's own BinaryFormatter, the real peer of our MS-NRBF
// writer and reader. Built and run by generate.sh; the output assembly must be named QuickstepArena so that
// the library recorded for the records is the one the game writes:
//   "QuickstepArena, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"
//
// Files:
//   write_*.bin    BinaryFormatter output our writer must reproduce byte for byte (lists built from a copy
//                  of their items, so capacity equals size and the version is 0).
//   read_*.bin     BinaryFormatter output our reader must accept: grown lists (spare capacity, null items),
//                  shared lists, distinct equal strings, a null member, the TypesWhenNeeded layout.
//   file_*.bin     whole save files: the flags byte, then the value gzip-compressed (GZipStream) and/or
//                  enciphered (RijndaelManaged, AES-256-CBC, PKCS#7, key and IV texts padded with spaces to
//                  32 and 16 characters, the key text standing in for a missing IV).
//   crafted_*.bin  hand-built records BinaryFormatter writes differently but accepts (each is read back with
//                  BinaryFormatter here before it is kept): extra library records, inline objects, forward
//                  references, another member order, a BinaryArray, another library version.
// Every file is read back with BinaryFormatter and compared with the value it was made from.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Security.Cryptography;
using System.IO.Compression;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class SkinStatusData {
    public List<string> availables;
    public List<string> unlocks;
}

[Serializable]
public class PlayerWeaponStatusData {
    public List<string> availables;
}

[Serializable]
public class RoomStatusData {
    public List<string> unlockItems;
    public List<string> placedItems;
}

static class Fixtures {
    const string Library = "QuickstepArena, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const string ListType = "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, " +
                            "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

    static string outDir;
    static readonly List<string> manifest = new List<string>();

    static List<string> L(params string[] items) { return new List<string>(items); }

    // A list grown item by item, as the game's code grows them: capacity 4, 8, ... and a version per change.
    static List<string> Grown(params string[] items) {
        var list = new List<string>();
        foreach (var s in items) list.Add(s);
        return list;
    }

    static SkinStatusData Skin(List<string> a, List<string> u) { return new SkinStatusData { availables = a, unlocks = u }; }
    static PlayerWeaponStatusData Weapon(List<string> a) { return new PlayerWeaponStatusData { availables = a }; }
    static RoomStatusData Room(List<string> u, List<string> p) { return new RoomStatusData { unlockItems = u, placedItems = p }; }

    static string Show(List<string> l) {
        if (l == null) return "null";
        return "[" + string.Join(",", l.Select(s => s == null ? "null" : "\"" + s + "\"")) + "]";
    }

    static string Show(object o) {
        if (o is SkinStatusData) { var s = (SkinStatusData)o; return "SkinStatusData" + Show(s.availables) + Show(s.unlocks); }
        if (o is PlayerWeaponStatusData) return "PlayerWeaponStatusData" + Show(((PlayerWeaponStatusData)o).availables);
        if (o is RoomStatusData) { var r = (RoomStatusData)o; return "RoomStatusData" + Show(r.unlockItems) + Show(r.placedItems); }
        if (o is float) return "Single:" + BitConverter.ToInt32(BitConverter.GetBytes((float)o), 0).ToString("x8");
        if (o is string) { var t = (string)o; return "String:" + (t.Length <= 40 ? "\"" + t + "\"" : t.Length + " chars"); }
        return o.GetType().Name + ":" + o;
    }

    static void Keep(string name, byte[] bytes, object expected) {
        var back = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        string a = Show(expected), b = Show(back);
        // NaN has more than one bit pattern; BinaryFormatter keeps the one it was given.
        if (a != b) throw new Exception(name + ": read back " + b + ", expected " + a);
        File.WriteAllBytes(Path.Combine(outDir, name + ".bin"), bytes);
        manifest.Add(name + ".bin  " + (a.Length > 160 ? a.Substring(0, 160) + "..." : a));
    }

    static void Formatted(string name, object value, FormatterTypeStyle style = FormatterTypeStyle.TypesAlways) {
        var f = new BinaryFormatter();
        f.TypeFormat = style;
        var ms = new MemoryStream();
        f.Serialize(ms, value);
        Keep(name, ms.ToArray(), value);
    }

    // Raw records, for the crafted files.
    class Raw {
        readonly MemoryStream ms = new MemoryStream();
        readonly BinaryWriter w;
        public Raw(int rootId) {
            w = new BinaryWriter(ms, new UTF8Encoding(false));
            w.Write((byte)0); w.Write(rootId); w.Write(-1); w.Write(1); w.Write(0);
        }
        public Raw B(byte b) { w.Write(b); return this; }
        public Raw I(int i) { w.Write(i); return this; }
        public Raw S(string s) { w.Write(s); return this; }
        public Raw LibraryRecord(int id, string name) { return B(12).I(id).S(name); }
        public Raw Ref(int id) { return B(9).I(id); }
        public Raw Str(int id, string s) { return B(6).I(id).S(s); }
        public Raw Null() { return B(10); }
        public Raw Nulls(int n) { return n < 256 ? B(13).B((byte)n) : B(14).I(n); }
        public Raw StringArray(int id, int length) { return B(17).I(id).I(length); }
        // A typed record of the game whose members are all List<string>.
        public Raw Record(int id, string cls, int library, params string[] members) {
            B(5).I(id).S(cls).I(members.Length);
            foreach (var m in members) S(m);
            foreach (var m in members) B(3);
            foreach (var m in members) S(ListType);
            return I(library);
        }
        // A List<string> record with its members in the given order ("_items", "_size", "_version").
        public Raw ListRecord(int id, params string[] order) {
            B(4).I(id).S(ListType).I(3);
            foreach (var m in order) S(m);
            foreach (var m in order) B((byte)(m == "_items" ? 6 : 0));
            foreach (var m in order) if (m != "_items") B(8);
            return this;
        }
        public Raw ListWithId(int id, int metaId) { return B(1).I(id).I(metaId); }
        public byte[] End() { B(11); w.Flush(); return ms.ToArray(); }
    }

    static void Canonical() {
        Formatted("write_int32_zero", 0);
        Formatted("write_int32_one", 1);
        Formatted("write_int32_negative", -123456789);
        Formatted("write_int32_max", int.MaxValue);
        Formatted("write_int32_min", int.MinValue);
        Formatted("write_bool_true", true);
        Formatted("write_bool_false", false);
        Formatted("write_int64_zero", 0L);
        Formatted("write_int64_ticks", 638400000000000000L);
        Formatted("write_int64_min", long.MinValue);
        Formatted("write_int64_max", long.MaxValue);
        Formatted("write_single_zero", 0f);
        Formatted("write_single_negative_zero", -0f);
        Formatted("write_single_half", 0.5f);
        Formatted("write_single_gauge", 0.3333333f);
        Formatted("write_single_epsilon", float.Epsilon);
        Formatted("write_single_max", float.MaxValue);
        Formatted("write_single_negative_infinity", float.NegativeInfinity);
        Formatted("write_string_empty", "");
        Formatted("write_string_name", "Astronaut");
        Formatted("write_string_unicode", "Ünïcødé – 日本語 🎮");
        Formatted("write_string_127", new string('a', 127));
        Formatted("write_string_128", new string('b', 128));
        Formatted("write_string_16384", new string('c', 16384));

        Formatted("write_skin_status_new", Skin(L("Default"), L()));
        Formatted("write_skin_status_both_empty", Skin(L(), L()));
        Formatted("write_skin_status_shared_names", Skin(L("Default", "Astronaut", "Ninja"), L("Astronaut", "Zombie")));
        Formatted("write_skin_status_repeated_name", Skin(L("Default", "Default"), L("Default")));
        // A name met again after another one uses up an object id; met again at once, it does not.
        Formatted("write_skin_status_name_again", Skin(L("Default", "Ninja", "Default"), L("Robot")));
        var names = Enumerable.Range(0, 300).Select(i => "Skin" + i.ToString("D3")).ToArray();
        Formatted("write_skin_status_many", Skin(new List<string>(names), new List<string>(names.Where((s, i) => i % 7 == 0).ToArray())));
        Formatted("write_weapon_status_new", Weapon(L("Gun")));
        Formatted("write_weapon_status_all", Weapon(L("Gun", "RPG", "Machinegun", "Katana", "Kunai", "EnergyBlast")));
        Formatted("write_weapon_status_empty", Weapon(L()));
        var defaults = new[] { "Room_08_01", "Room_10_01" };
        Formatted("write_room_status_new", Room(new List<string>(defaults), new List<string>(defaults)));
        Formatted("write_room_status_placed_empty", Room(L("Room_08_01", "Room_10_01", "Room_03_02"), L()));
        Formatted("write_room_status_mixed", Room(L("Room_08_01", "Room_10_01", "Room_03_02", "Room_05_01", "Room_01_04"),
                                                  L("Room_05_01", "Room_08_01", "Room_01_04")));
    }

    static void ReadOnly() {
        Formatted("read_skin_status_grown", Skin(Grown("Default", "Astronaut", "Ninja", "Zombie", "Pirate"),
                                                 Grown("Cheerleader", "Robot", "Chef")));
        var removed = Grown("Default", "Astronaut", "Ninja");
        removed.Remove("Astronaut");
        var cleared = Grown("Room_08_01");
        cleared.Clear();
        Formatted("read_skin_status_removed", Skin(removed, Grown("Ninja")));
        var big = new List<string>(512);
        big.Add("Gun");
        Formatted("read_weapon_status_capacity_512", Weapon(big));
        Formatted("read_skin_status_null_item", Skin(Grown("Default", null, "Ninja"), Grown(new string[] { null })));
        Formatted("read_skin_status_distinct_strings",
                  Skin(L(new string("Default".ToCharArray()), new string("Default".ToCharArray())),
                       L(new string("Default".ToCharArray()))));
        var shared = L("Default", "Ninja");
        Formatted("read_skin_status_same_list", Skin(shared, shared));
        Formatted("read_skin_status_null_member", Skin(L("Default"), null));
        Formatted("read_room_status_cleared", Room(cleared, Grown("Room_08_01", "Room_10_01")));
        Formatted("read_single_nan", float.NaN);

        const FormatterTypeStyle untyped = FormatterTypeStyle.TypesWhenNeeded;
        Formatted("read_int32_untyped", 42, untyped);
        Formatted("read_bool_untyped", true, untyped);
        Formatted("read_int64_untyped", 638400000000000000L, untyped);
        Formatted("read_single_untyped", 0.25f, untyped);
        Formatted("read_string_untyped", "Gun", untyped);
        Formatted("read_skin_status_untyped", Skin(Grown("Default", "Ninja"), L()), untyped);
        Formatted("read_weapon_status_untyped", Weapon(L("Gun", "Katana")), untyped);
        Formatted("read_room_status_untyped", Room(L("Room_08_01", "Room_10_01"), L("Room_10_01")), untyped);
    }

    static void Crafted() {
        // Library records nobody uses, one in front of a list, and the record's library declared last.
        Keep("crafted_skin_status_libraries",
             new Raw(1).LibraryRecord(7, "Unrelated.Library, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null")
                 .LibraryRecord(2, Library)
                 .Record(1, "SkinStatusData", 2, "availables", "unlocks").Ref(3).Ref(4)
                 .LibraryRecord(8, "Another.Library")
                 .ListRecord(3, "_items", "_size", "_version").Ref(5).I(1).I(1)
                 .ListWithId(4, 3).Ref(6).I(0).I(0)
                 .StringArray(5, 1).Str(9, "Default")
                 .StringArray(6, 0)
                 .End(),
             Skin(L("Default"), L()));
        // The list written in place as the member's value instead of being referenced.
        Keep("crafted_weapon_status_inline",
             new Raw(1).LibraryRecord(2, Library)
                 .Record(1, "PlayerWeaponStatusData", 2, "availables")
                 .ListRecord(3, "_items", "_size", "_version").Ref(4).I(2).I(0)
                 .StringArray(4, 2).Str(5, "Gun").Str(6, "Kunai")
                 .End(),
             Weapon(L("Gun", "Kunai")));
        // The first array refers to strings that appear later, in the second; members in another order.
        Keep("crafted_room_status_forward",
             new Raw(1).LibraryRecord(2, Library)
                 .Record(1, "RoomStatusData", 2, "placedItems", "unlockItems").Ref(3).Ref(4)
                 .ListRecord(3, "_version", "_size", "_items").I(0).I(2).Ref(5)
                 .ListWithId(4, 3).I(0).I(3).Ref(6)
                 .StringArray(5, 2).Ref(21).Ref(20)
                 .StringArray(6, 4).Str(20, "Room_08_01").Str(21, "Room_10_01").Str(22, "Room_02_02").Null()
                 .End(),
             Room(L("Room_08_01", "Room_10_01", "Room_02_02"), L("Room_10_01", "Room_08_01")));
        // The items as a general single-dimension BinaryArray of strings, with null runs of both sizes.
        Keep("crafted_skin_status_binary_array",
             new Raw(1).LibraryRecord(2, Library)
                 .Record(1, "SkinStatusData", 2, "availables", "unlocks").Ref(3).Ref(4)
                 .ListRecord(3, "_items", "_size", "_version").Ref(5).I(2).I(9)
                 .ListWithId(4, 3).Ref(6).I(1).I(1)
                 .B(7).I(5).B(0).I(1).I(300).B(1).Str(7, "Default").Str(8, "Robot").Nulls(298)
                 .B(7).I(6).B(0).I(1).I(3).B(1).Str(9, "Chef").Nulls(2)
                 .End(),
             Skin(L("Default", "Robot"), L("Chef")));
        // A record from another version of the game's library.
        Keep("crafted_weapon_status_library_version",
             new Raw(1).LibraryRecord(2, "QuickstepArena, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null")
                 .Record(1, "PlayerWeaponStatusData", 2, "availables").Ref(3)
                 .ListRecord(3, "_items", "_size", "_version").Ref(4).I(1).I(0)
                 .StringArray(4, 1).Str(5, "RPG")
                 .End(),
             Weapon(L("RPG")));
    }

    static byte[] Serialized(object value) {
        var ms = new MemoryStream();
        new BinaryFormatter().Serialize(ms, value);
        return ms.ToArray();
    }

    static byte[] Gzip(byte[] data) {
        var ms = new MemoryStream();
        using (var z = new GZipStream(ms, CompressionMode.Compress, true)) z.Write(data, 0, data.Length);
        return ms.ToArray();
    }

    static byte[] Gunzip(byte[] data) {
        var ms = new MemoryStream();
        using (var z = new GZipStream(new MemoryStream(data), CompressionMode.Decompress)) z.CopyTo(ms);
        return ms.ToArray();
    }

    static RijndaelManaged Aes(string key, string iv) {
        string k = key.PadRight(32).Substring(0, 32);
        string v = (iv ?? k).PadRight(16).Substring(0, 16);
        return new RijndaelManaged { BlockSize = 128, KeySize = 256, Mode = CipherMode.CBC, Padding = PaddingMode.PKCS7,
                                     Key = Encoding.UTF8.GetBytes(k), IV = Encoding.UTF8.GetBytes(v) };
    }

    static void SaveFile(string name, object value, bool compress, string key, string iv) {
        byte[] payload = Serialized(value);
        byte flags = 0;
        if (compress) { payload = Gzip(payload); flags |= 2; }
        if (key != null) {
            using (var aes = Aes(key, iv)) payload = aes.CreateEncryptor().TransformFinalBlock(payload, 0, payload.Length);
            flags |= 1;
        }
        // Read it back the way the store reads a file.
        byte[] back = payload;
        if (key != null) using (var aes = Aes(key, iv)) back = aes.CreateDecryptor().TransformFinalBlock(back, 0, back.Length);
        if (compress) back = Gunzip(back);
        string a = Show(value), b = Show(new BinaryFormatter().Deserialize(new MemoryStream(back)));
        if (a != b) throw new Exception(name + ": read back " + b + ", expected " + a);
        File.WriteAllBytes(Path.Combine(outDir, name + ".bin"), new[] { flags }.Concat(payload).ToArray());
        manifest.Add(name + ".bin  flags " + flags + (key != null ? " key \"" + key + "\"" + (iv != null ? " iv \"" + iv + "\"" : "") : "") + "  " + a);
    }

    static void Files() {
        SaveFile("file_plain_level", 1, false, null, null);
        SaveFile("file_crypt_coin", 1234, false, "fixture key", null);
        SaveFile("file_crypt_iv_skin_status", Skin(L("Default", "Ninja"), L("Robot")), false,
                 "0123456789abcdefghijklmnopqrstuvwxyz", "iv text");
        SaveFile("file_gzip_room_status", Room(L("Room_08_01", "Room_10_01", "Room_07_03"), L("Room_08_01")), true, null, null);
        SaveFile("file_gzip_crypt_skin", "Astronaut", true, "another fixture key", "0123456789abcdefXYZ");
    }

    static int Main(string[] args) {
        outDir = args.Length > 0 ? args[0] : ".";
        Directory.CreateDirectory(outDir);
        Canonical();
        ReadOnly();
        Crafted();
        Files();
        manifest.Sort(StringComparer.Ordinal);
        File.WriteAllLines(Path.Combine(outDir, "MANIFEST.txt"),
                           new[] { "# Written by tools/nrbf-fixtures (" + Environment.Version + "); file and value." }.Concat(manifest));
        Console.WriteLine("wrote " + manifest.Count + " fixtures to " + outDir);
        return 0;
    }
}
