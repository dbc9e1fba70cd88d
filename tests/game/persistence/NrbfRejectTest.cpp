// The reader refuses what BinaryFormatter would not have written for our values, says why, and never
// reads past its input or allocates without bound.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "game/persistence/Nrbf.h"

using namespace qs;
using namespace qs::test;

namespace {

// One row of the refusal table: a stream that breaks a rule of the format or of our own value
// types, together with the complaint it must draw. A single loop below runs the rows, so a new
// rule needs just a new row here.
struct BadStream {
    // Shown in the trace of a failing row, since all rows share one test and would otherwise look
    // alike.
    const char* name;
    Bytes bytes;
    const char* error;  // a fragment of the message
};

// A valid SkinStatusData stream up to (not including) the list records, for cases about lists.
RawNrbf SkinHead() {
    // Returns the builder rather than finished bytes, so that a case can go on chaining records
    // and close the stream itself with End().
    RawNrbf n;
    // Object 1 points forward to objects 3 and 4, so a case has to append something under both
    // ids. The usual pair is ListRecord(3), which carries the class description of a list, and
    // ListWithId(4, 3), which reuses the description given by object 3. Where an id is left out,
    // the reader may complain about the reference instead of the fault the case is about.
    n.LibraryRecord(2).Record(1, "SkinStatusData", 2, {"availables", "unlocks"}).Ref(3).Ref(4);
    return n;
}

// A list's items come before its two integers, so the reader must open every list before it can
// finish one, and the depth of its recursion follows the argument. With depth 3 the lists are 3,
// 4, 5 and 6: the innermost gets a null for its items, then four pairs of integers close them from
// the inside out.
Bytes DeepNesting(int depth) {
    // Each list's items are written in place as another list record.
    RawNrbf n;
    // A record with one member is used so that the list can stand directly as its value and the
    // chain needs no references.
    n.LibraryRecord(2).Record(1, "PlayerWeaponStatusData", 2, {"availables"});
    // The outermost list defines the class; the nested ones refer back to it by id 3.
    n.ListRecord(3);
    // Ids 1 to 3 are taken by the records above. Counting on from 4 keeps each id unique, as a
    // repeated one is a fault of its own.
    for (int i = 0; i < depth; ++i) n.ListWithId(4 + i, 3);
    n.Null();
    // Runs once more than the loop above, because list 3 has to be closed as well.
    for (int i = 0; i <= depth; ++i) n.I(0).I(0);
    return n.End().bytes;
}

// A row is well formed up to its fault, so the expected complaint is the first one due; the rest
// may be cut short, as in "member count", which gives no member values. "list too long" fills its
// array with a run of 70000 nulls, so that the size fits the capacity and the limit on sizes has
// to refuse it. In "string longer than the file" the length bytes FF FF 03 carry seven bits each,
// lowest first: 127 + 127 * 128 + 3 * 16384 = 65535, far more than what follows.
std::vector<BadStream> BadStreams() {
    // clang-format off
    return {
        {"empty", {}, "file ends inside the stream header"},
        {"not a stream", Bytes{'P', 'K', 3, 4, 0, 0}, "not a binary formatter stream: it starts with unknown record type 0x50"},
        {"other version", RawNrbf(1, 2, 0).Boxed("System.Int32", "m_value", 8).I(1).End().bytes,
         "unsupported format version 2.0"},
        {"no message end", RawNrbf().Boxed("System.Int32", "m_value", 8).I(1).bytes, "no MessageEnd"},
        {"bytes after the end", RawNrbf().Boxed("System.Int32", "m_value", 8).I(1).End().B(0).bytes,
         "1 unexpected bytes after the end of the message"},
        {"unknown record", RawNrbf().B(0x63).End().bytes, "unexpected unknown record type 0x63 at the top level"},
        {"method call", RawNrbf().B(21).End().bytes, "unexpected MethodCall at the top level"},
        {"null at the top", RawNrbf().Null().End().bytes, "unexpected ObjectNull at the top level"},
        {"other class", RawNrbf().Boxed("System.Double", "m_value", 6).I(0).I(0).End().bytes,
         "unexpected class \"System.Double\""},
        {"other member", RawNrbf().Boxed("System.Int32", "value", 8).I(1).End().bytes,
         "class \"System.Int32\" has no member \"value\""},
        {"other member type", RawNrbf().Boxed("System.Int32", "m_value", 9).I(1).I(0).End().bytes,
         "member \"m_value\" of \"System.Int32\" is not recorded as Int32"},
        {"member as an object", RawNrbf().B(4).I(1).S("System.Boolean").I(1).S("m_value").B(2).B(10).End().bytes,
         "is not recorded as Boolean"},
        {"core class with a library", RawNrbf().LibraryRecord(2, "mscorlib").B(5).I(1).S("System.Int32").I(1).S("m_value")
                                          .B(0).B(8).I(2).I(1).End().bytes,
         "class \"System.Int32\" is recorded with a library"},
        {"record as a core class", RawNrbf().Record(1, "SkinStatusData", 0, {"availables", "unlocks"}, 4).Null().Null().End().bytes,
         "class \"SkinStatusData\" is recorded as a core class"},
        {"record from another library",
         RawNrbf().LibraryRecord(2, "OtherGame, Version=1.0.0.0").Record(1, "SkinStatusData", 2, {"availables", "unlocks"})
             .Null().Null().End().bytes,
         "comes from library \"OtherGame, Version=1.0.0.0\", expected \"QuickstepArena\""},
        {"undeclared library", RawNrbf().Record(1, "SkinStatusData", 5, {"availables", "unlocks"}).Null().Null().End().bytes,
         "names library 5, which was not declared"},
        {"library declared twice", RawNrbf().LibraryRecord(2).LibraryRecord(2).End().bytes, "library id 2 is used twice"},
        {"member count", RawNrbf().LibraryRecord(2).Record(1, "SkinStatusData", 2, {"availables", "unlocks", "extra"})
                             .End().bytes,
         "class \"SkinStatusData\" has 3 members, expected 2"},
        {"member twice", RawNrbf().LibraryRecord(2).Record(1, "SkinStatusData", 2, {"availables", "availables"}).End().bytes,
         "member \"availables\" is recorded twice"},
        {"list member of another type",
         RawNrbf().LibraryRecord(2).B(5).I(1).S("PlayerWeaponStatusData").I(1).S("availables").B(6).I(2).Null().End().bytes,
         "member \"availables\" of \"PlayerWeaponStatusData\" is not recorded as List<string>"},
        {"list of another element type",
         RawNrbf().LibraryRecord(2).B(5).I(1).S("PlayerWeaponStatusData").I(1).S("availables").B(3)
             .S("System.Collections.Generic.List`1[[System.Int32, mscorlib]]").I(2).Null().End().bytes,
         "is not recorded as List<string>"},
        {"missing root", RawNrbf(5).Str(1, "x").End().bytes, "the root object 5 is not in the stream"},
        {"object id twice", RawNrbf().Str(1, "x").Str(1, "y").End().bytes, "object id 1 is used twice"},
        {"object id zero", RawNrbf().Str(0, "x").End().bytes, "invalid object id 0"},
        {"dangling reference", SkinHead().ListRecord(3).Ref(9).I(0).I(0).ListWithId(4, 3).Null().I(0).I(0).End().bytes,
         "reference to object 9, which is not in the stream"},
        {"metadata not defined", SkinHead().ListWithId(3, 7).End().bytes, "refers to object 7, which defines no class"},
        {"size beyond capacity",
         SkinHead().ListRecord(3).Ref(5).I(3).I(0).ListWithId(4, 3).Null().I(0).I(0).StringArray(5, 2).Str(6, "a")
             .Str(7, "b").End().bytes,
         "member \"availables\" of \"SkinStatusData\": size 3 exceeds capacity 2"},
        {"negative size", SkinHead().ListRecord(3).Null().I(-1).I(0).ListWithId(4, 3).Null().I(0).I(0).End().bytes,
         "bad size -1"},
        {"size without items", SkinHead().ListRecord(3).Null().I(2).I(0).ListWithId(4, 3).Null().I(0).I(0).End().bytes,
         "no items for size 2"},
        {"list too long",
         SkinHead().ListRecord(3).Ref(5).I(70000).I(0).ListWithId(4, 3).Null().I(0).I(0).StringArray(5, 70000)
             .B(14).I(70000).End().bytes,
         "bad size 70000"},
        {"item that is a list", SkinHead().ListRecord(3).Ref(5).I(1).I(0).ListWithId(4, 3).Null().I(0).I(0)
                                     .StringArray(5, 1).Ref(4).End().bytes,
         "item 0 is not a string"},
        {"member that is a string", SkinHead().Str(3, "Default").ListRecord(4).Null().I(0).I(0).End().bytes,
         "member \"availables\" of \"SkinStatusData\": not a List<string>"},
        {"items that are a list", SkinHead().ListRecord(3).Ref(4).I(0).I(0).ListWithId(4, 3).Null().I(0).I(0).End().bytes,
         "its items are not an array"},
        {"null run too long", SkinHead().ListRecord(3).Ref(5).I(0).I(0).ListWithId(4, 3).Null().I(0).I(0)
                                   .StringArray(5, 3).B(13).B(4).End().bytes,
         "a run of 4 nulls does not fit the array"},
        {"empty null run", SkinHead().ListRecord(3).Ref(5).I(0).I(0).ListWithId(4, 3).Null().I(0).I(0)
                                .StringArray(5, 3).B(13).B(0).End().bytes,
         "a run of 0 nulls does not fit the array"},
        {"null run as a member", SkinHead().ListRecord(3).B(13).B(1).I(0).I(0).End().bytes,
         "unexpected ObjectNullMultiple256 as a member value"},
        {"array in place of a member", SkinHead().ListRecord(3).StringArray(5, 0).I(0).I(0).End().bytes,
         "unexpected ArraySingleString as a member value"},
        {"class inside a string array", SkinHead().ListRecord(3).Ref(5).I(1).I(0).ListWithId(4, 3).Null().I(0).I(0)
                                             .StringArray(5, 1).ListWithId(6, 3).End().bytes,
         "unexpected ClassWithId in a string array"},
        {"two-dimensional array", RawNrbf(5).B(7).I(5).B(2).I(2).I(1).I(1).B(1).End().bytes,
         "only one-dimensional arrays are expected"},
        {"array of numbers", RawNrbf(5).B(7).I(5).B(0).I(1).I(1).B(0).B(8).End().bytes, "only string arrays are expected"},
        {"root array", RawNrbf(5).StringArray(5, 0).End().bytes, "the root object is an array"},
        {"root list", RawNrbf(3).ListRecord(3).Null().I(0).I(0).End().bytes, "the root object is a bare list"},
        {"overlong string length", RawNrbf().B(6).I(1).B(0xFF).B(0xFF).B(0xFF).B(0xFF).B(0x7F).End().bytes,
         "bad length of a string"},
        {"string longer than the file", RawNrbf().B(6).I(1).B(0xFF).B(0xFF).B(0x03).S("abc").End().bytes,
         "file ends inside a string"},
        {"negative array length", RawNrbf(5).StringArray(5, -4).End().bytes, "negative array length -4"},
        {"nested too deeply", DeepNesting(40), "records nested too deeply"},
    };
    // clang-format on
}

}  // namespace

// A refusal alone is not enough: each row must fail for its own reason, or a reader that rejects
// everything would pass.
TEST(NrbfReader, RefusesWhatBinaryFormatterDoesNotWriteAndSaysWhy) {
    for (const BadStream& c : BadStreams()) {
        SCOPED_TRACE(c.name);
        auto read = Nrbf::Deserialize(c.bytes);
        // Fatal, because an accepted stream has no complaint to compare. The type name tells what
        // the damaged stream was taken for.
        ASSERT_FALSE(read) << "accepted as " << SaveValueTypeName(*read.value);
        // Looks for a fragment, so the message may carry more text around it, such as the offset.
        // Not fatal, so the remaining rows still run after a wrong message.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

TEST(NrbfReader, ErrorsNameTheOffset) {
    // The expected offset counts from 0: 17 bytes of stream header, 1 of record type, 4 of object
    // id, 13 for "System.Int32" with its length byte and 4 for the member count make 39. Another
    // class name here would move it.
    Bytes b = RawNrbf().Boxed("System.Int32", "value", 8).I(1).End().bytes;
    auto read = Nrbf::Deserialize(b);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error.find("(offset 39)"), std::string::npos) << read.error;  // where the member name starts
}

TEST(NrbfReader, InlineRecordsWithinTheNestingLimitParse) {
    // The same chain, shallow enough: an inline list holding an inline list is odd but well formed; it is
    // refused only because a list's items must be an array.
    auto read = Nrbf::Deserialize(DeepNesting(3));
    // Together with the row of depth 40 in the table, this puts the nesting limit somewhere
    // between the two depths without fixing its exact value.
    ASSERT_FALSE(read);
    // The wording matters here: a complaint about nesting would also be a refusal, but would mean
    // that the limit is too tight.
    EXPECT_NE(read.error.find("its items are not an array"), std::string::npos) << read.error;
}

// Takes its input from the fixture directory, so a new .bin file there is covered without a change
// here, provided that it is a complete valid stream or is named with the "file_" prefix.
TEST(NrbfReader, EveryTruncationOfEveryFixtureIsRefused) {
    for (auto& e : std::filesystem::directory_iterator(FixturePath(""))) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".bin" || name.starts_with("file_")) continue;
        SCOPED_TRACE(name);
        Bytes whole = ReadBytes(e.path().string());
        // The whole stream has to be accepted first; otherwise its prefixes could be refused for a
        // reason unrelated to the cut.
        ASSERT_TRUE(Nrbf::Deserialize(whole));
        // Starts with the empty prefix and stops one byte short of the whole stream.
        for (size_t n = 0; n < whole.size(); ++n) {
            // The prefix is a view of the same buffer, so just its length tells the reader where
            // the input ends.
            auto read = Nrbf::Deserialize(std::span(whole.data(), n));
            ASSERT_FALSE(read) << "a prefix of " << n << " bytes was accepted";
            ASSERT_FALSE(read.error.empty());
        }
    }
}

// The random generator has a fixed seed, so a failure comes back with the same damage on the next
// run.
TEST(NrbfReader, DamagedFixturesAreRefusedOrReadAsSomethingWeCanWriteBack) {
    // Single-byte damage anywhere: either a clear refusal or a value that survives our own round trip.
    std::mt19937 rng(1234);
    int refused = 0, accepted = 0;
    for (const char* name : {"write_skin_status_shared_names.bin", "write_room_status_new.bin", "write_int64_ticks.bin",
                             "read_skin_status_grown.bin", "crafted_room_status_forward.bin"}) {
        SCOPED_TRACE(name);
        Bytes original = Fixture(name);
        // Every byte position gets four variants, so a fixture of 100 bytes means 400 reads.
        for (size_t i = 0; i < original.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                Bytes damaged = original;
                // The first variant flips all eight bits and so surely changes the byte. The other
                // three take the low eight bits of a random number, which may happen to equal the
                // original byte; that stream is then undamaged and belongs to the accepted ones.
                damaged[i] = std::uint8_t(k == 0 ? damaged[i] ^ 0xFF : rng());
                auto read = Nrbf::Deserialize(damaged);
                if (!read) {
                    ++refused;
                    ASSERT_FALSE(read.error.empty());
                    continue;
                }
                ++accepted;
                // An accepted value may differ from the original, so it is not compared with it.
                // What counts is that our writer can express it and that it reads back the same.
                auto again = Nrbf::Deserialize(Nrbf::Serialize(*read.value));
                ASSERT_TRUE(again) << again.error;
                ASSERT_TRUE(SameValue(*again.value, *read.value));
            }
        }
    }
    // The two counters guard the test itself: with either at zero, one of the branches above would
    // never have been tried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);  // damage inside a string or number is still a well-formed stream
}
