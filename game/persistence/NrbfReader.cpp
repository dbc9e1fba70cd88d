// Reads a value written by BinaryFormatter. The stream is parsed completely first (objects may be
// referenced before they appear), every class record is checked against the known classes as it is read,
// and the root is then assembled from the object table.
#include <array>
#include "engine/compat/BitCast.h"
#include <map>
#include <memory>
#include <string>

#include "game/persistence/Nrbf.h"
#include "game/persistence/NrbfFormat.h"

namespace qs::Nrbf {
namespace {

// Inline records may nest (a member's object written in place); ours are three deep at most.
constexpr int MaxNesting = 16;

struct Null {};
// Stands for any object value, whether the stream wrote the object in place or only pointed to it,
// so assembly follows one path for both. The id may belong to an object that has not been read
// yet; Assemble checks that it exists.
struct Ref {
    std::int32_t id;
};
using Value = std::variant<Null, Ref, bool, std::int32_t, std::int64_t, float>;

// Built once by ReadClassMeta and then shared, unchanged, by the defining object and by every
// later ClassWithId record that names it. The schema pointer comes from FindClass and is not owned
// here.
struct ClassMeta {
    const ClassSchema* schema = nullptr;
    std::vector<std::uint8_t> order;  // schema member index of each recorded member
};
struct ClassObject {
    std::shared_ptr<const ClassMeta> meta;
    // Three slots are the limit: a known class with a fourth member would need this array, seen in
    // ReadClassMeta and types in ReadMemberTypes enlarged together.
    std::array<Value, 3> values;  // in schema order
};
struct StringObject {
    std::string value;
};
struct ArrayObject {
    std::int32_t length = 0;
    // Indexes ascend because ReadArray fills this front to back, and List relies on that to stop
    // early. Nothing is allocated from the declared length, so a huge length with few elements
    // costs little.
    std::vector<std::pair<std::int32_t, Value>> items;  // the non-null elements by index
};
using Object = std::variant<ClassObject, StringObject, ArrayObject>;

// Decides which records ReadValue accepts. Nulls and references are refused at the top level, null
// runs are taken only as elements, class records anywhere but as elements, and arrays only at the
// top level. Strings may stand in all three.
enum class Context { TopLevel, Member, Element };

const char* RecordName(std::uint8_t t) {
    switch (static_cast<RecordType>(t)) {
        case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case RecordType::ClassWithId: return "ClassWithId";
        case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case RecordType::ClassWithMembers: return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString: return "BinaryObjectString";
        case RecordType::BinaryArray: return "BinaryArray";
        case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case RecordType::MemberReference: return "MemberReference";
        case RecordType::ObjectNull: return "ObjectNull";
        case RecordType::MessageEnd: return "MessageEnd";
        case RecordType::BinaryLibrary: return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        case RecordType::MethodCall: return "MethodCall";
        case RecordType::MethodReturn: return "MethodReturn";
    }
    // Reached for any byte that is not a listed record type; Describe turns the null into a hex
    // message.
    return nullptr;
}

std::string Describe(std::uint8_t t) {
    const char* name = RecordName(t);
    if (name) return name;
    static const char* hex = "0123456789abcdef";
    // The high half of the byte is printed first, so 0x2a gives digits 2 and 10 and the text ends
    // in "0x2a".
    return std::string("unknown record type 0x") + hex[t >> 4] + hex[t & 15];
}

const char* KindName(MemberKind k) {
    switch (k) {
        case MemberKind::Int32: return "Int32";
        case MemberKind::Boolean: return "Boolean";
        case MemberKind::Int64: return "Int64";
        case MemberKind::Single: return "Single";
        case MemberKind::StringList: return "List<string>";
        case MemberKind::StringArray: return "string[]";
    }
    return "?";
}

// The list kinds also end up in the default, so callers ask IsPrimitiveKind first.
PrimitiveType PrimitiveOf(MemberKind k) {
    switch (k) {
        case MemberKind::Boolean: return PrimitiveType::Boolean;
        case MemberKind::Int64: return PrimitiveType::Int64;
        case MemberKind::Single: return PrimitiveType::Single;
        default: return PrimitiveType::Int32;
    }
}

bool IsPrimitiveKind(MemberKind k) { return k != MemberKind::StringList && k != MemberKind::StringArray; }

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Good for one call per Reader, since the tables and the position are not reset and the error
    // is moved out. Assembly starts only after the whole stream has parsed, when each reference
    // can be looked up.
    Outcome<SaveValue> Run() {
        if (!ReadStream()) return Outcome<SaveValue>::Fail(std::move(error_));
        return Assemble();
    }

private:
    std::span<const std::uint8_t> bytes_;
    size_t pos_ = 0;
    std::string error_;
    std::int32_t rootId_ = 0;
    // Holds every object read so far, including those written inside another record. Nothing is
    // removed, so pointers returned by Find stay valid throughout assembly.
    std::map<std::int32_t, Object> objects_;
    // Keyed by the id of the object whose record spelled the class out. An object written as
    // ClassWithId adds no entry, so later records must name the defining object and not such a
    // copy.
    std::map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
    std::map<std::int32_t, std::string> libraries_;
    // Checked in Assemble and not on reading, because a reference may come before its object.
    std::vector<std::pair<std::int32_t, size_t>> refs_;  // id and where it was referenced

    // --- primitive reads; each records the first failure and returns false ---

    bool Fail(std::string why, size_t at) {
        // Keeps the innermost message: callers just pass false upwards, and a later failure cannot
        // replace the first one.
        if (error_.empty()) error_ = why + " (offset " + std::to_string(at) + ")";
        return false;
    }
    bool Fail(std::string why) { return Fail(std::move(why), pos_); }
    bool Need(size_t n, const char* what) {
        // Written as a subtraction so that a large n cannot overflow. It cannot wrap, because pos_
        // moves forward only after this check and so never exceeds the size.
        if (bytes_.size() - pos_ >= n) return true;
        return Fail(std::string("file ends inside ") + what);
    }
    bool U8(std::uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = bytes_[pos_++];
        return true;
    }
    bool U32(std::uint32_t& v, const char* what) {
        if (!Need(4, what)) return false;
        v = 0;
        // Puts the low byte first whatever the byte order of the machine: 2C 01 00 00 gives 0x2C +
        // (1 << 8) = 300. Each byte is widened before the shift so that the top one does not reach
        // a sign bit.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool I32(std::int32_t& v, const char* what) {
        std::uint32_t u;
        if (!U32(u, what)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool I64(std::int64_t& v, const char* what) {
        if (!Need(8, what)) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= std::uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 8;
        v = static_cast<std::int64_t>(u);
        return true;
    }
    // For lengths and counts that must not be negative. The offset is taken before the read, so
    // the message points at the number itself and not behind it.
    bool Count(std::int32_t& v, const char* what) {
        size_t at = pos_;
        if (!I32(v, what)) return false;
        if (v < 0) return Fail(std::string("negative ") + what + " " + std::to_string(v), at);
        return true;
    }
    bool Text(std::string& s, const char* what) {
        size_t at = pos_;
        std::uint32_t length = 0;
        // Seven bits per byte, low group first, with the top bit set while more follow. AC 02
        // gives 0x2C + (2 << 7) = 44 + 256 = 300.
        for (int shift = 0;; shift += 7) {
            std::uint8_t b;
            if (!U8(b, what)) return false;
            // The fifth byte may carry only bits 28 to 30. The mask also covers the continuation
            // bit, so a sixth byte is never read and the length stays below 2^31.
            if (shift == 28 && (b & 0xF8)) return Fail(std::string("bad length of ") + what, at);
            length |= std::uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (!Need(length, what)) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }
    // Reads an id for a new object and compares it with the objects stored so far. It stores
    // nothing itself; the caller adds the object once its contents are read.
    bool ObjectId(std::int32_t& id) {
        size_t at = pos_;
        if (!I32(id, "an object id")) return false;
        if (id <= 0) return Fail("invalid object id " + std::to_string(id), at);
        if (objects_.count(id)) return Fail("object id " + std::to_string(id) + " is used twice", at);
        return true;
    }
    // Reads a primitive member, which has no record byte of its own, so its width comes from the
    // schema alone. The alternative stored in out must match the kind exactly, because assembly
    // fetches it with std::get of that type.
    bool Raw(MemberKind kind, Value& out) {
        switch (kind) {
            case MemberKind::Boolean: {
                std::uint8_t b;
                if (!U8(b, "a Boolean")) return false;
                out = b != 0;
                return true;
            }
            case MemberKind::Int64: {
                std::int64_t v;
                if (!I64(v, "an Int64")) return false;
                out = v;
                return true;
            }
            case MemberKind::Single: {
                std::uint32_t u;
                if (!U32(u, "a Single")) return false;
                // Reinterprets the bits and converts nothing: 0x3F800000 becomes 1.0f, and a NaN
                // keeps its payload bits as far as the platform's float handling allows.
                out = std::bit_cast<float>(u);
                return true;
            }
            default: {
                std::int32_t v;
                if (!I32(v, "an Int32")) return false;
                out = v;
                return true;
            }
        }
    }

    // --- records ---

    bool ReadStream() {
        std::uint8_t t;
        if (!U8(t, "the stream header")) return false;
        if (t != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            return Fail("not a binary formatter stream: it starts with " + Describe(t), 0);
        std::int32_t headerId, major, minor;
        if (!I32(rootId_, "the stream header") || !I32(headerId, "the stream header") ||
            !I32(major, "the stream header") || !I32(minor, "the stream header"))
            return false;
        // The offset 9 is where the major version starts: one byte of record type, then four each
        // for the root id and the header id.
        if (major != 1 || minor != 0)
            return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
        for (;;) {
            size_t at = pos_;
            if (!U8(t, "the stream (no MessageEnd)")) return false;
            if (t == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            // Libraries are taken here and not left to ReadValue, because ReadValue would go on to
            // demand a value and would refuse a MessageEnd right after a library.
            if (t == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!ReadLibrary()) return false;
                continue;
            }
            // Steps back onto the type byte, which ReadValue reads for itself. The returned value
            // can be dropped because the object is already in objects_.
            pos_ = at;
            Value ignored;
            std::int32_t nulls = 0;
            if (!ReadValue(Context::TopLevel, 0, ignored, nulls)) return false;
        }
        if (pos_ != bytes_.size())
            return Fail(std::to_string(bytes_.size() - pos_) + " unexpected bytes after the end of the message");
        return true;
    }

    // One record where a value may stand: top level, a member's value or an array element. Library records
    // in front of it are taken along. A null run (elements only) is returned in `nulls`.
    bool ReadValue(Context ctx, int depth, Value& out, std::int32_t& nulls) {
        // Limits the recursion between ReadValue, ReadClass and ReadArray, so that the input
        // cannot exhaust the stack. Depth 16 still passes and 17 fails.
        if (depth > MaxNesting) return Fail("records nested too deeply");
        // Stays 0 for anything that is not null, so callers look at the value first and use the
        // count only for Null.
        nulls = 0;
        std::uint8_t t;
        size_t at;
        for (;;) {
            at = pos_;
            if (!U8(t, "a record")) return false;
            if (t != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) break;
            if (!ReadLibrary()) return false;
        }
        const bool top = ctx == Context::TopLevel;
        switch (static_cast<RecordType>(t)) {
            case RecordType::ObjectNull:
                if (top) break;
                out = Null{};
                nulls = 1;
                return true;
            case RecordType::ObjectNullMultiple256: {
                if (ctx != Context::Element) break;
                std::uint8_t n;
                if (!U8(n, "a null run")) return false;
                nulls = n;
                out = Null{};
                return true;
            }
            case RecordType::ObjectNullMultiple: {
                if (ctx != Context::Element) break;
                if (!Count(nulls, "null run length")) return false;
                out = Null{};
                return true;
            }
            case RecordType::MemberReference: {
                if (top) break;
                std::int32_t id;
                if (!I32(id, "a reference")) return false;
                // The offset of the record byte is kept with the id so that a missing target can
                // still be reported by place after parsing has ended.
                refs_.emplace_back(id, at);
                out = Ref{id};
                return true;
            }
            case RecordType::BinaryObjectString: {
                std::int32_t id;
                std::string s;
                if (!ObjectId(id) || !Text(s, "a string")) return false;
                // A string in place is stored like any other object and handed back as a
                // reference, since later elements may refer to the same id.
                objects_.emplace(id, StringObject{std::move(s)});
                out = Ref{id};
                return true;
            }
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                if (ctx == Context::Element) break;
                return ReadClass(static_cast<RecordType>(t), depth, out);
            case RecordType::ArraySingleString:
            case RecordType::BinaryArray:
                // The runtime's reader loses an array written in place of a member value, so only
                // referenced arrays are real data.
                if (ctx != Context::TopLevel) break;
                return ReadArray(static_cast<RecordType>(t), depth, out);
            default: break;
        }
        const char* where = top                      ? "at the top level"
                            : ctx == Context::Member ? "as a member value"
                                                     : "in a string array";
        return Fail("unexpected " + Describe(t) + " " + where, at);
    }

    bool ReadLibrary() {
        size_t at = pos_;
        std::int32_t id;
        std::string name;
        if (!I32(id, "a library record") || !Text(name, "a library name")) return false;
        // Library ids have a table of their own and are not compared with object ids. Only a
        // second declaration of the same library id is refused.
        if (!libraries_.emplace(id, std::move(name)).second)
            return Fail("library id " + std::to_string(id) + " is used twice", at);
        return true;
    }

    // Reads one object: its id, its class (spelled out, or taken from an earlier record), then the
    // member values. The object enters objects_ only when all its values are in.
    bool ReadClass(RecordType t, int depth, Value& out) {
        std::int32_t id;
        if (!ObjectId(id)) return false;
        std::shared_ptr<const ClassMeta> meta;
        if (t == RecordType::ClassWithId) {
            size_t at = pos_;
            std::int32_t metaId;
            if (!I32(metaId, "a class record")) return false;
            auto it = metas_.find(metaId);
            if (it == metas_.end())
                return Fail("class record refers to object " + std::to_string(metaId) + ", which defines no class", at);
            meta = it->second;
        } else {
            if (!ReadClassMeta(t, meta)) return false;
            // Registered before the values are read, so an object nested in this one can already
            // use the class through ClassWithId.
            metas_.emplace(id, meta);
        }
        ClassObject obj{meta, {}};
        // The stream gives values in recorded order and the object keeps them in schema order. If
        // member 1 was recorded before member 0, order begins 1, 0 and the first value read goes
        // to values[1].
        for (std::uint8_t index : meta->order) {
            const MemberSchema& m = meta->schema->members[index];
            std::int32_t nulls;
            if (IsPrimitiveKind(m.kind) ? !Raw(m.kind, obj.values[index])
                                        : !ReadValue(Context::Member, depth + 1, obj.values[index], nulls))
                return false;
        }
        objects_.emplace(id, std::move(obj));
        out = Ref{id};
        return true;
    }

    // Reads a class description and matches it to a known schema. Its parts must be consumed in
    // stream order: name, member count, member names, member types if the record has them, and the
    // library id unless it is a system class.
    bool ReadClassMeta(RecordType t, std::shared_ptr<const ClassMeta>& result) {
        const bool system = t == RecordType::SystemClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes;
        const bool typed = t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes;
        size_t at = pos_;
        std::string name;
        if (!Text(name, "a class name")) return false;
        auto meta = std::make_shared<ClassMeta>();
        meta->schema = FindClass(name);
        if (!meta->schema) return Fail("unexpected class \"" + name + "\"", at);
        const ClassSchema& cls = *meta->schema;
        if (cls.system != system)
            return Fail("class \"" + name + "\" is recorded " + (system ? "as a core class" : "with a library"), at);

        at = pos_;
        std::int32_t count;
        if (!Count(count, "member count")) return false;
        // With the count equal to the schema's, every name known and none repeated, order is a
        // permutation of the schema members. Each value slot is therefore filled, which the
        // std::get calls in Assemble and List depend on.
        if (size_t(count) != cls.members.size())
            return Fail("class \"" + name + "\" has " + std::to_string(count) + " members, expected " +
                            std::to_string(cls.members.size()),
                        at);
        std::array<bool, 3> seen{};
        for (std::int32_t i = 0; i < count; ++i) {
            at = pos_;
            std::string member;
            if (!Text(member, "a member name")) return false;
            size_t index = 0;
            while (index < cls.members.size() && cls.members[index].name != member) ++index;
            if (index == cls.members.size()) return Fail("class \"" + name + "\" has no member \"" + member + "\"", at);
            if (seen[index]) return Fail("member \"" + member + "\" is recorded twice", at);
            seen[index] = true;
            meta->order.push_back(static_cast<std::uint8_t>(index));
        }
        // Records without types are accepted too; their values are then read by the schema's kinds
        // with nothing in the stream to compare against.
        if (typed && !ReadMemberTypes(*meta)) return false;
        if (!system) {
            at = pos_;
            std::int32_t libraryId;
            if (!I32(libraryId, "a class record")) return false;
            auto lib = libraries_.find(libraryId);
            if (lib == libraries_.end())
                return Fail(
                    "class \"" + name + "\" names library " + std::to_string(libraryId) + ", which was not declared",
                    at);
            // Only the parts kept by SimpleLibraryName are compared, on both sides, so other
            // differences in the full library name do not matter.
            if (SimpleLibraryName(lib->second) != SimpleLibraryName(GameLibraryName))
                return Fail("class \"" + name + "\" comes from library \"" + lib->second + "\", expected \"" +
                                std::string(SimpleLibraryName(GameLibraryName)) + "\"",
                            at);
        }
        result = std::move(meta);
        return true;
    }

    bool ReadMemberTypes(const ClassMeta& meta) {
        const ClassSchema& cls = *meta.schema;
        std::array<std::uint8_t, 3> types{};
        // All type bytes come first and the extra details follow in a second pass, in the same
        // member order. Reading each type together with its detail would lose the position in the
        // stream.
        for (size_t i = 0; i < meta.order.size(); ++i)
            if (!U8(types[i], "member types")) return false;
        for (size_t i = 0; i < meta.order.size(); ++i) {
            size_t at = pos_;
            const MemberSchema& m = cls.members[meta.order[i]];
            const auto type = static_cast<BinaryType>(types[i]);
            bool ok = false;
            if (IsPrimitiveKind(m.kind)) {
                std::uint8_t p;
                // The detail is read only when the type byte is the expected one. After any other
                // type its size would be unknown here, so the member is refused without reading
                // on.
                if (type == BinaryType::Primitive && !U8(p, "member types")) return false;
                ok = type == BinaryType::Primitive && p == static_cast<std::uint8_t>(PrimitiveOf(m.kind));
            } else if (m.kind == MemberKind::StringList) {
                std::string typeName;
                if (type == BinaryType::SystemClass && !Text(typeName, "a member type name")) return false;
                ok = type == BinaryType::SystemClass && IsStringListTypeName(typeName);
            } else {
                ok = type == BinaryType::StringArray;
            }
            if (!ok)
                return Fail("member \"" + std::string(m.name) + "\" of \"" + std::string(cls.name) +
                                "\" is not recorded as " + KindName(m.kind),
                            at);
        }
        return true;
    }

    bool ReadArray(RecordType t, int depth, Value& out) {
        std::int32_t id;
        if (!ObjectId(id)) return false;
        ArrayObject array;
        if (t == RecordType::BinaryArray) {
            size_t at = pos_;
            std::uint8_t shape, elementType;
            std::int32_t rank;
            if (!U8(shape, "an array record") || !I32(rank, "an array record")) return false;
            // The checks allow exactly one length and no lower bounds, so the next fields are that
            // length and the element type. Any other shape would lay out its fields differently.
            if (shape != 0 || rank != 1) return Fail("only one-dimensional arrays are expected", at);
            if (!Count(array.length, "array length") || !U8(elementType, "an array record")) return false;
            if (elementType != static_cast<std::uint8_t>(BinaryType::String))
                return Fail("only string arrays are expected", pos_ - 1);
        } else if (!Count(array.length, "array length")) {
            return false;
        }
        // Moves by elements and not by records, since one null record may cover several elements.
        for (std::int32_t i = 0; i < array.length;) {
            size_t at = pos_;
            Value v;
            std::int32_t nulls;
            if (!ReadValue(Context::Element, depth + 1, v, nulls)) return false;
            if (std::holds_alternative<Null>(v)) {
                // A run of zero would make no progress and a long one would pass the end. In an
                // array of 5 with i at 3, a run of 2 fits and a run of 3 fails.
                if (nulls < 1 || nulls > array.length - i)
                    return Fail("a run of " + std::to_string(nulls) + " nulls does not fit the array", at);
                i += nulls;
            } else {
                array.items.emplace_back(i++, v);
            }
        }
        objects_.emplace(id, std::move(array));
        out = Ref{id};
        return true;
    }

    // --- assembling the value ---

    Outcome<SaveValue> Failed(std::string why) { return Outcome<SaveValue>::Fail(std::move(why)); }

    const Object* Find(std::int32_t id) const {
        auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : &it->second;
    }

    // Turns the object table into the result, starting from the root id in the header. All
    // references are checked first, even those in objects the root does not reach, so the lookups
    // in List always find an object.
    Outcome<SaveValue> Assemble() {
        for (auto& [id, at] : refs_)
            if (!Find(id))
                return Failed("reference to object " + std::to_string(id) + ", which is not in the stream (offset " +
                              std::to_string(at) + ")");
        const Object* root = Find(rootId_);
        if (!root) return Failed("the root object " + std::to_string(rootId_) + " is not in the stream");
        if (auto* s = std::get_if<StringObject>(root)) return Outcome<SaveValue>::Ok(s->value);
        auto* obj = std::get_if<ClassObject>(root);
        if (!obj) return Failed("the root object is an array, not a stored value");
        const auto& v = obj->values;
        switch (obj->meta->schema->id) {
            case ClassId::Int32: return Outcome<SaveValue>::Ok(std::get<std::int32_t>(v[0]));
            case ClassId::Boolean: return Outcome<SaveValue>::Ok(std::get<bool>(v[0]));
            case ClassId::Int64: return Outcome<SaveValue>::Ok(std::get<std::int64_t>(v[0]));
            case ClassId::Single: return Outcome<SaveValue>::Ok(std::get<float>(v[0]));
            case ClassId::StringList: return Failed("the root object is a bare list, not a stored value");
            case ClassId::SkinStatusData: {
                SkinStatusData d;
                // error_ is still empty when assembly starts, as parsing succeeded, so what is
                // moved out here is the message ListFail has just set. The member numbers are
                // schema positions.
                if (!List(*obj, 0, d.availables) || !List(*obj, 1, d.unlocks)) return Failed(std::move(error_));
                return Outcome<SaveValue>::Ok(std::move(d));
            }
            case ClassId::PlayerWeaponStatusData: {
                PlayerWeaponStatusData d;
                if (!List(*obj, 0, d.availables)) return Failed(std::move(error_));
                return Outcome<SaveValue>::Ok(std::move(d));
            }
            case ClassId::RoomStatusData: {
                RoomStatusData d;
                if (!List(*obj, 0, d.unlockItems) || !List(*obj, 1, d.placedItems)) return Failed(std::move(error_));
                return Outcome<SaveValue>::Ok(std::move(d));
            }
        }
        return Failed("unexpected root class");
    }

    bool ListFail(const ClassObject& owner, size_t member, const std::string& why) {
        // Sets the message directly and without an offset, because objects keep no record of where
        // they were read.
        error_ = "member \"" + std::string(owner.meta->schema->members[member].name) + "\" of \"" +
                 std::string(owner.meta->schema->name) + "\": " + why;
        return false;
    }

    // A null list member reads as an empty list; so does a null item, as an empty name.
    bool List(const ClassObject& owner, size_t member, std::vector<std::string>& out) {
        out.clear();
        const Value& v = owner.values[member];
        if (std::holds_alternative<Null>(v)) return true;
        // A missing object and one of another type both give null here, as std::get_if accepts a
        // null pointer.
        const auto* list = std::get_if<ClassObject>(Find(std::get<Ref>(v).id));
        if (!list || list->meta->schema->id != ClassId::StringList)
            return ListFail(owner, member, "not a List<string>");
        const std::int32_t size = std::get<std::int32_t>(list->values[1]);
        // Checked before the assign below, so the stream cannot ask for more than MaxListItems
        // strings.
        if (size < 0 || size > MaxListItems) return ListFail(owner, member, "bad size " + std::to_string(size));
        const Value& items = list->values[0];
        if (std::holds_alternative<Null>(items)) {
            if (size != 0) return ListFail(owner, member, "no items for size " + std::to_string(size));
            return true;
        }
        const auto* array = std::get_if<ArrayObject>(Find(std::get<Ref>(items).id));
        if (!array) return ListFail(owner, member, "its items are not an array");
        // The array may be longer than the list, since spare capacity is stored too, but never
        // shorter.
        if (size > array->length)
            return ListFail(owner, member,
                            "size " + std::to_string(size) + " exceeds capacity " + std::to_string(array->length));
        // Starts with empty names and fills in the stored ones, so nulls need no handling. With
        // size 3, capacity 4 and items at 0, 2 and 3, name 1 stays empty and item 3 is ignored.
        out.assign(size_t(size), std::string());
        for (const auto& [index, item] : array->items) {
            if (index >= size) break;
            const auto* s = std::get_if<StringObject>(Find(std::get<Ref>(item).id));
            if (!s) return ListFail(owner, member, "item " + std::to_string(index) + " is not a string");
            out[size_t(index)] = s->value;
        }
        return true;
    }
};

}  // namespace

// The bytes need to live only for this call, as every string is copied out of them.
Outcome<SaveValue> Deserialize(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace qs::Nrbf
