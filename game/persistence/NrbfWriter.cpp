// Writes a value the way BinaryFormatter does: nested objects are written after their parent and
// referenced from it, the second list reuses the first list's class record by id, and object ids are
// handed out as the formatter's id generator hands them out (see Ids).
#include "engine/compat/BitCast.h"
#include <map>
#include <string>

#include "game/persistence/Nrbf.h"
#include "game/persistence/NrbfFormat.h"

namespace qs::Nrbf {
namespace {

// Written in the header and on the root record, and also the first id the generator gives out; the
// three must agree.
constexpr std::int32_t RootId = 1;

// The formatter's id generator: every lookup of an object other than the one looked up last uses up an
// id, whether or not the object already has one; a new object gets the next id. Equal strings count as
// one object (the game's names are shared instances), and so do all empty arrays.
class Ids {
public:
    struct Result {
        std::int32_t id;
        bool isNew;
    };
    // The key stands for the object's identity. For the strings a, b, a, c starting at id 7, a
    // gets 7 and b gets 8, the second a returns 7 but uses up 9, and c gets 10. For a, a the
    // second lookup uses up nothing. Keys must not be empty, because previous_ starts out empty.
    Result Get(const std::string& object) {
        if (object == previous_) return {previousId_, false};
        const std::int32_t candidate = current_++;
        auto [it, isNew] = known_.try_emplace(object, candidate);
        previous_ = object;
        previousId_ = it->second;
        return {it->second, isNew};
    }

private:
    std::int32_t current_ = RootId;
    std::map<std::string, std::int32_t> known_;
    std::string previous_;
    std::int32_t previousId_ = 0;
};

class Writer {
public:
    Bytes out;

    void U8(std::uint8_t v) { out.push_back(v); }
    void Record(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    void I32(std::int32_t v) {
        // Shifts an unsigned copy, low byte first, so negative numbers come out in two's
        // complement: -1 is four FF bytes.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void I64(std::int64_t v) {
        auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void F32(float v) { I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    // Length-prefixed string: the UTF-8 byte count in 7-bit groups, low group first.
    void Text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // Runs at least once, so an empty string still writes its single 0 length byte. A length
        // of 300 becomes AC 02, which the reader's Text turns back into 300.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }

    void Header() {
        Record(RecordType::SerializedStreamHeader);
        I32(RootId);
        I32(-1);  // no header objects
        I32(1);   // major version
        I32(0);   // minor version
    }

    template <class T>
    void BoxedPrimitive(const ClassSchema& cls, PrimitiveType type, T value) {
        Record(RecordType::SystemClassWithMembersAndTypes);
        I32(RootId);
        Text(cls.name);
        I32(1);
        Text(cls.members[0].name);
        U8(static_cast<std::uint8_t>(BinaryType::Primitive));
        U8(static_cast<std::uint8_t>(type));
        if constexpr (std::is_same_v<T, bool>)
            U8(value ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            I32(value);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            I64(value);
        else
            F32(value);
    }

    void RootString(const std::string& s) {
        Record(RecordType::BinaryObjectString);
        I32(RootId);
        Text(s);
    }

    // Writes the root record, then one list object per member, then the arrays. The lists must be
    // in schema member order. Two non-empty lists give root 1, library 2, lists 3 and 4, arrays 5
    // and 6, and strings from 7 on.
    void GameRecord(const ClassSchema& cls, std::span<const std::vector<std::string>* const> lists) {
        Ids ids;
        // The result is not needed, but the call uses up id 1 so that the library gets 2.
        ids.Get("root");
        const std::int32_t libraryId = ids.Get("library").id;
        Record(RecordType::BinaryLibrary);
        I32(libraryId);
        Text(GameLibraryName);

        Record(RecordType::ClassWithMembersAndTypes);
        I32(RootId);
        Text(cls.name);
        I32(static_cast<std::int32_t>(cls.members.size()));
        for (const MemberSchema& m : cls.members) Text(m.name);
        for (size_t i = 0; i < cls.members.size(); ++i) U8(static_cast<std::uint8_t>(BinaryType::SystemClass));
        for (size_t i = 0; i < cls.members.size(); ++i) Text(StringListTypeName);
        I32(libraryId);

        std::vector<std::int32_t> listIds;
        for (size_t i = 0; i < lists.size(); ++i) {
            // All list ids are taken before the first array id. Asking for them inside the next
            // loop would change the numbering. The word in front of each key keeps the kinds
            // apart, so a stored name can never match a list or an array.
            listIds.push_back(ids.Get("list " + std::to_string(i)).id);
            Record(RecordType::MemberReference);
            I32(listIds.back());
        }

        // Every empty list shares the runtime's one empty array, so that array is written once.
        std::vector<std::pair<std::int32_t, const std::vector<std::string>*>> arrays;
        for (size_t i = 0; i < lists.size(); ++i) {
            const auto& items = *lists[i];
            Ids::Result array = ids.Get(items.empty() ? std::string("empty array") : "array " + std::to_string(i));
            // Two empty lists in a row ask for the same key, so the second gets the first one's id
            // and adds nothing here. The pointers refer to the caller's vectors, which outlive
            // this call.
            if (array.isNew) arrays.emplace_back(array.id, &items);
            if (i == 0) {
                Record(RecordType::SystemClassWithMembersAndTypes);
                I32(listIds[i]);
                Text(StringListTypeName);
                I32(3);
                for (const MemberSchema& m : ListMembers) Text(m.name);
                U8(static_cast<std::uint8_t>(BinaryType::StringArray));
                U8(static_cast<std::uint8_t>(BinaryType::Primitive));
                U8(static_cast<std::uint8_t>(BinaryType::Primitive));
                U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
                U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
            } else {
                // Gives its own id and then the id of the first list, whose record holds the names
                // and types. That record must therefore come earlier in the stream.
                Record(RecordType::ClassWithId);
                I32(listIds[i]);
                I32(listIds[0]);
            }
            Record(RecordType::MemberReference);
            I32(array.id);
            I32(static_cast<std::int32_t>(items.size()));
            I32(0);  // _version
        }

        for (const auto& [arrayId, items] : arrays) {
            Record(RecordType::ArraySingleString);
            I32(arrayId);
            I32(static_cast<std::int32_t>(items->size()));
            for (const std::string& s : *items) {
                // One generator serves all the arrays, so a name found in both lists is written in
                // full in the first array and only referenced in the second.
                Ids::Result str = ids.Get("string " + s);
                if (str.isNew) {
                    Record(RecordType::BinaryObjectString);
                    I32(str.id);
                    Text(s);
                } else {
                    Record(RecordType::MemberReference);
                    I32(str.id);
                }
            }
        }
    }
};

}  // namespace

Bytes Serialize(const SaveValue& value) {
    Writer w;
    w.Header();
    std::visit(
        [&w](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The last branch takes whatever is left, which must have unlockItems and placedItems
            // to compile. Each list array follows the member order that Assemble uses when
            // reading.
            if constexpr (std::is_same_v<T, std::int32_t>)
                w.BoxedPrimitive(Int32Class, PrimitiveType::Int32, v);
            else if constexpr (std::is_same_v<T, bool>)
                w.BoxedPrimitive(BooleanClass, PrimitiveType::Boolean, v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                w.BoxedPrimitive(Int64Class, PrimitiveType::Int64, v);
            else if constexpr (std::is_same_v<T, float>)
                w.BoxedPrimitive(SingleClass, PrimitiveType::Single, v);
            else if constexpr (std::is_same_v<T, std::string>)
                w.RootString(v);
            else if constexpr (std::is_same_v<T, SkinStatusData>) {
                const std::vector<std::string>* lists[] = {&v.availables, &v.unlocks};
                w.GameRecord(SkinStatusClass, lists);
            } else if constexpr (std::is_same_v<T, PlayerWeaponStatusData>) {
                const std::vector<std::string>* lists[] = {&v.availables};
                w.GameRecord(WeaponStatusClass, lists);
            } else {
                const std::vector<std::string>* lists[] = {&v.unlockItems, &v.placedItems};
                w.GameRecord(RoomStatusClass, lists);
            }
        },
        value);
    w.Record(RecordType::MessageEnd);
    // The move is needed because out is a member of w, and returning it by name would copy the
    // buffer.
    return std::move(w.out);
}

}  // namespace qs::Nrbf
