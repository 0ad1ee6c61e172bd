#include "gamedata/game_database.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "marshal/marshal_format.h"
#include "text/utf8_text.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

// The engine's databases nest a few values deep (an event command's parameters in a list of a
// page of a troop); a value nested deeper is not a database.
constexpr std::size_t kDeepestDatabase = 64;

// The instance variables the readers take; every other one is passed over.
enum class Field : std::uint8_t { kOther, kId, kName, kDescription, kPrice, kSwitches, kVariables };

Field FieldNamed(std::string_view name) {
    if (name == "@id") return Field::kId;
    if (name == "@name") return Field::kName;
    if (name == "@description") return Field::kDescription;
    if (name == "@price") return Field::kPrice;
    if (name == "@switches") return Field::kSwitches;
    if (name == "@variables") return Field::kVariables;
    return Field::kOther;
}

// A value read in a field's place, when it is of a kind the readers take.
struct Taken {
    std::optional<std::int64_t> integer;  // a Fixnum
    std::optional<ByteView> text;         // a String's bytes, or those of the String a link names
};

// Value and Register are steps of nearly every value, a million of them in a large database: they
// are inlined wherever they are taken, whatever the compiler makes of their size, as a call for
// each makes the reading a third slower.
#if defined(_MSC_VER)
#define ALWAYS_INLINE __forceinline
#else
#define ALWAYS_INLINE [[gnu::always_inline]] inline
#endif

// One walk over Marshal 4.8 dumps in the order Marshal.load reads them, checking them as it goes:
// every length and count must fit in the bytes left, every link must name what came before, and
// nesting is bounded, so hostile bytes take time and memory in proportion to their size. Values
// are passed over by their lengths; the symbol table keeps only which field each symbol names,
// and objects are counted for the links that name them.
//
// The steps most values take are defined here, in the class, and the rest after it: a database
// is tens of thousands of small values, and its reading takes about the time of those steps.
class DumpReader {
  public:
    explicit DumpReader(ByteView bytes)
        : bytes_(bytes), textLeft_(kTextBytesPerByte * bytes.size() + kLongestGameText) {}

    // The version bytes of the next dump; the tables start anew.
    bool BeginDump();
    // Whether the bytes left are whole dumps.
    bool RestAreDumps();

    // The type byte of the value next, unread; 0 at the end.
    std::uint8_t Next() const { return pos_ < bytes_.size() ? bytes_[pos_] : 0; }

    // One value of any kind, `depth` values deep; what `taken` asks for, if it is of that kind.
    // Most of a database's values are integers, flags and strings: those are read here, the
    // others by OtherValue.
    ALWAYS_INLINE bool Value(std::size_t depth, Taken* taken = nullptr) {
        if (depth > kDeepestDatabase || pos_ >= bytes_.size()) return false;
        // tested in turn, the most common first: quicker than a jump to the kind's case
        const std::uint8_t type = bytes_[pos_];
        if (type == kInstanceVariables && Remaining() > 1 && bytes_[pos_ + 1] == kString) {
            const std::size_t start = pos_++;
            return EncodedString(start, depth, taken);
        }
        if (type == kFixnum) {
            ++pos_;
            std::int64_t value = 0;
            if (!Long(value)) return false;
            if (taken != nullptr) taken->integer = value;
            return true;
        }
        if (type == kNil || type == kTrue || type == kFalse) {
            ++pos_;
            return true;
        }
        return OtherValue(depth, taken);
    }

    // An object ('o' next): its class's name, then each instance variable's name, and its value
    // read by `readField` (which reads one value) when the name is of a field, passed over if not.
    template <class ReadField>
    bool Object(std::size_t depth, ReadField readField) {
        const std::size_t start = pos_++;
        if (depth > kDeepestDatabase || !Register(start) || !Symbol(depth)) return false;
        std::size_t count = 0;
        return VariableCount(count) && Pairs(depth, count, [&](Field field) {
                   return field == Field::kOther ? Value(depth + 1) : readField(field);
               });
    }

    // An array ('[' next): its length, its elements left to the caller.
    bool BeginArray(std::size_t& length) {
        const std::size_t start = pos_++;
        return Length(length, 1) && Register(start);
    }

    // An upper bound of the values that can follow: each takes one byte at least.
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    // The text of a name as kept: UTF-8, a byte that is not part of it the replacement mark, at
    // most kLongestGameText characters; `replaced` holds it when it is not the bytes as they are.
    // Links can name one long string from many places: past a few times the size of the bytes
    // read, texts are no longer kept.
    std::string_view KeptText(ByteView bytes, std::string& replaced) {
        // most names are short and UTF-8: kept as they are
        std::string_view text = AsText(bytes);
        if (bytes.size() > kLongestGameText || !IsUtf8(bytes)) {
            replaced = ReplacedText(bytes, kLongestGameText);
            text = replaced;
        }
        if (text.size() > textLeft_) return {};
        textLeft_ -= text.size();
        return text;
    }

  private:
    // An object table of 32-bit offsets holds any database; no database file comes near this.
    static constexpr std::size_t kLargestReadable = std::numeric_limits<std::uint32_t>::max();
    // A text is at most three times its bytes (each byte not UTF-8 a three-byte mark).
    static constexpr std::size_t kTextBytesPerByte = 3;

    bool Byte(std::uint8_t& out) {
        if (pos_ >= bytes_.size()) return false;
        out = bytes_[pos_++];
        return true;
    }

    bool Skip(std::size_t count) {
        if (count > Remaining()) return false;
        pos_ += count;
        return true;
    }

    bool Long(std::int64_t& out) { return marshal::ReadLong(bytes_, pos_, out); }

    // A length that is not negative and whose units, each `unitBytes` long at least, fit in the
    // bytes left.
    bool Length(std::size_t& out, std::size_t unitBytes) {
        std::int64_t length = 0;
        if (!Long(length) || length < 0 ||
            static_cast<std::uint64_t>(length) > Remaining() / unitBytes) {
            return false;
        }
        out = static_cast<std::size_t>(length);
        return true;
    }

    bool ByteString(ByteView& out) {
        std::size_t length = 0;
        if (!Length(length, 1)) return false;
        out = bytes_.subspan(pos_, length);
        pos_ += length;
        return true;
    }

    // Objects are counted as they are registered; where each starts is kept only once a link has
    // asked for the text of one. Most databases have no such link, and the starts would take
    // about half their size. False when the walk is to stop: it has counted the objects wanted.
    ALWAYS_INLINE bool Register(std::size_t start) {
        if (keepsStarts_) objectStarts_.push_back(static_cast<std::uint32_t>(start));
        return ++objects_ != objectsWanted_;
    }

    // `count` pairs of a symbol and a value; `readValue(field)` reads the value.
    template <class ReadValue>
    bool Pairs(std::size_t depth, std::size_t count, ReadValue readValue) {
        for (std::size_t i = 0; i < count; ++i) {
            Field field = Field::kOther;
            if (!Symbol(depth, &field) || !readValue(field)) return false;
        }
        return true;
    }

    // A count of instance variables; Ruby reads one below 1 as none. Each variable takes a
    // symbol link and a value, three bytes at least.
    bool VariableCount(std::size_t& count) {
        std::int64_t read = 0;
        if (!Long(read)) return false;
        count = read > 0 ? static_cast<std::size_t>(read) : 0;
        return count <= Remaining() / 3;
    }

    // A string behind 'I' ('"' next), as most are written: its variables are mostly one, the
    // symbol E (06 ; n T) and are then passed over at once.
    bool EncodedString(std::size_t start, std::size_t depth, Taken* taken) {
        ++pos_;
        ByteView text;
        if (!ByteString(text) || !Register(start)) return false;
        if (taken != nullptr) taken->text = text;
        if (Remaining() >= 4 && bytes_[pos_] == 6 && bytes_[pos_ + 1] == kSymbolLink &&
            (bytes_[pos_ + 3] == kTrue || bytes_[pos_ + 3] == kFalse)) {
            const int link = static_cast<std::int8_t>(bytes_[pos_ + 2]);
            const int number = link == 0 ? 0 : link - 5;  // a link number in one byte
            if ((link == 0 || link >= 5) && static_cast<std::size_t>(number) < symbols_.size()) {
                pos_ += 4;
                return true;
            }
        }
        return Variables(depth);
    }

    // A symbol where one must stand (a class's or a variable's name); `field` the field it names.
    bool Symbol(std::size_t depth, Field* field = nullptr) {
        // mostly a link to one met before
        if (Next() == kSymbolLink) {
            ++pos_;
            return SymbolLink(field);
        }
        return NewSymbol(depth, field);
    }

    bool SymbolLink(Field* field) {
        std::int64_t number = 0;
        if (!Long(number) || number < 0 || static_cast<std::uint64_t>(number) >= symbols_.size()) {
            return false;
        }
        if (field != nullptr) *field = symbols_[static_cast<std::size_t>(number)];
        return true;
    }

    // A value of a kind Value does not read itself.
    bool OtherValue(std::size_t depth, Taken* taken);
    bool SkipByteString();
    bool Values(std::size_t depth, std::size_t count);
    bool Variables(std::size_t depth);
    // A value behind 'I' other than a string: its instance variables after it.
    bool Wrapped(std::size_t start, std::size_t depth, Taken* taken);
    // A symbol not a link: its name, maybe behind 'I'.
    bool NewSymbol(std::size_t depth, Field* field);
    bool SymbolBody(std::size_t depth, bool withVariables, Field* field);
    std::optional<ByteView> LinkedString(std::size_t number);
    std::optional<ByteView> StringAt(std::size_t start) const;

    ByteView bytes_;
    std::size_t pos_ = 0;
    std::vector<Field> symbols_;  // by number: the field each symbol names
    std::size_t dumpStart_ = 0;
    std::size_t objects_ = 0;  // registered in this dump
    std::size_t objectsWanted_ = SIZE_MAX;
    bool keepsStarts_ = false;
    std::vector<std::uint32_t> objectStarts_;  // by number: where each object starts
    std::size_t textLeft_;                     // bytes of text still to keep
};

// The version bytes of the next dump; the tables start anew.
bool DumpReader::BeginDump() {
    if (bytes_.size() - pos_ < 2 || bytes_[pos_] != kMajorVersion ||
        bytes_[pos_ + 1] != kMinorVersion || bytes_.size() > kLargestReadable) {
        return false;
    }
    dumpStart_ = pos_;
    pos_ += 2;
    symbols_.clear();
    objects_ = 0;
    objectStarts_.clear();
    keepsStarts_ = false;
    return true;
}

// Whether the bytes left are whole dumps.
bool DumpReader::RestAreDumps() {
    while (pos_ < bytes_.size()) {
        if (!BeginDump() || !Value(0)) return false;
    }
    return true;
}

// A value of a kind Value does not read itself.
bool DumpReader::OtherValue(std::size_t depth, Taken* taken) {
    const std::size_t start = pos_;
    std::uint8_t type = 0;
    if (!Byte(type)) return false;
    switch (type) {
        case kObjectLink: {
            std::int64_t number = 0;
            if (!Long(number) || number < 0 || static_cast<std::uint64_t>(number) >= objects_) {
                return false;
            }
            if (taken != nullptr) taken->text = LinkedString(static_cast<std::size_t>(number));
            return true;
        }
        case kString: {
            ByteView text;
            if (!ByteString(text) || !Register(start)) return false;
            if (taken != nullptr) taken->text = text;
            return true;
        }
        case kFloat:
        case kOldModule:
        case kClass:
        case kModule:
            return SkipByteString() && Register(start);
        case kBignum: {
            // a sign byte, then a count of 16-bit digits
            std::uint8_t sign = 0;
            std::size_t digits = 0;
            return Byte(sign) && Length(digits, 2) && Skip(2 * digits) && Register(start);
        }
        case kRegexp: {
            std::uint8_t options = 0;
            return SkipByteString() && Byte(options) && Register(start);
        }
        case kArray: {
            std::size_t length = 0;
            return Length(length, 1) && Register(start) && Values(depth, length);
        }
        case kHash:
        case kHashWithDefault: {
            // keys and values alternate; a default value follows the pairs
            std::size_t pairs = 0;
            return Length(pairs, 2) && Register(start) &&
                   Values(depth, 2 * pairs + (type == kHashWithDefault ? 1 : 0));
        }
        case kStruct: {
            std::size_t members = 0;
            return Register(start) && Symbol(depth) && Length(members, 3) &&
                   Pairs(depth, members, [&](Field) { return Value(depth + 1); });
        }
        case kObject:
            return Register(start) && Symbol(depth) && Variables(depth);
        case kUserDefined:
            return Symbol(depth) && SkipByteString() && Register(start);
        case kUserMarshal:
        case kData:
            return Symbol(depth) && Register(start) && Value(depth + 1);
        case kExtended:
            return Symbol(depth) && Value(depth + 1);
        case kUserClass:
            // a subclass of String, Array, Hash or Regexp
            return Symbol(depth) && UserClassMayWrap(Next()) && Value(depth + 1);
        case kSymbol:
            return SymbolBody(depth, false, nullptr);
        case kSymbolLink:
            return SymbolLink(nullptr);
        case kInstanceVariables:
            return Wrapped(start, depth, taken);
        default:
            return false;
    }
}

bool DumpReader::SkipByteString() {
    ByteView skipped;
    return ByteString(skipped);
}

// The bytes of the String that object `number` is, or none for another value. The starts of
// the objects so far are found, at the first such link of a dump, by walking the dump again
// as far as them: once a dump, so the time stays in proportion to the bytes.
std::optional<ByteView> DumpReader::LinkedString(std::size_t number) {
    if (!keepsStarts_) {
        DumpReader again(bytes_);
        again.pos_ = dumpStart_;
        again.objectsWanted_ = objects_;
        if (again.BeginDump()) {
            again.keepsStarts_ = true;
            again.objectStarts_.reserve(objects_);
            again.Value(0);
        }
        objectStarts_ = std::move(again.objectStarts_);
        keepsStarts_ = true;
    }
    if (number >= objectStarts_.size()) return std::nullopt;
    return StringAt(objectStarts_[number]);
}

// The bytes of the String that starts at `start` (maybe behind 'I'); none for another value.
std::optional<ByteView> DumpReader::StringAt(std::size_t start) const {
    while (start < bytes_.size() && bytes_[start] == kInstanceVariables) ++start;
    if (start >= bytes_.size() || bytes_[start] != kString) return std::nullopt;
    std::size_t at = start + 1;
    std::int64_t length = 0;
    if (!marshal::ReadLong(bytes_, at, length) || length < 0 ||
        static_cast<std::uint64_t>(length) > bytes_.size() - at) {
        return std::nullopt;
    }
    return bytes_.subspan(at, static_cast<std::size_t>(length));
}

bool DumpReader::Values(std::size_t depth, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!Value(depth + 1)) return false;
    }
    return true;
}

bool DumpReader::Variables(std::size_t depth) {
    std::size_t count = 0;
    return VariableCount(count) && Pairs(depth, count, [&](Field) { return Value(depth + 1); });
}

// A value behind 'I' (its instance variables, such as a string's encoding, after it). A
// user-defined value and a class take the variables before they are registered, as
// Marshal.load numbers its objects.
bool DumpReader::Wrapped(std::size_t start, std::size_t depth, Taken* taken) {
    switch (Next()) {
        case kUserDefined:
            ++pos_;
            return Symbol(depth) && SkipByteString() && Variables(depth) && Register(start);
        case kClass:
        case kModule:
            ++pos_;
            return SkipByteString() && Variables(depth) && Register(start);
        case kOldModule:
            return false;
        default:
            return Value(depth + 1, taken) && Variables(depth);
    }
}

bool DumpReader::NewSymbol(std::size_t depth, Field* field) {
    bool withVariables = false;
    for (;;) {
        std::uint8_t type = 0;
        if (!Byte(type)) return false;
        if (type == kInstanceVariables) {
            withVariables = true;
        } else if (type == kSymbol) {
            return SymbolBody(depth, withVariables, field);
        } else {
            return type == kSymbolLink && !withVariables && SymbolLink(field);
        }
    }
}

bool DumpReader::SymbolBody(std::size_t depth, bool withVariables, Field* field) {
    ByteView name;
    if (!ByteString(name)) return false;
    symbols_.push_back(FieldNamed(AsText(name)));
    if (field != nullptr) *field = symbols_.back();
    return !withVariables || Variables(depth);
}

// The texts of an entry when they are not the bytes as they are, their memory kept from one entry
// to the next.
struct ReplacedTexts {
    std::string name;
    std::string description;
};

// An entry of a table, after the others: its object's fields; `position` its id without @id.
bool ReadEntry(DumpReader& reader, std::uint32_t position, GameEntries& entries,
               ReplacedTexts& replaced) {
    GameEntry entry;
    entry.id = position;
    const bool read = reader.Object(1, [&](Field field) {
        Taken taken;
        if (!reader.Value(2, &taken)) return false;
        switch (field) {
            case Field::kId:
                if (taken.integer) entry.id = *taken.integer;
                break;
            case Field::kName:
                if (taken.text) entry.name = reader.KeptText(*taken.text, replaced.name);
                break;
            case Field::kDescription:
                if (taken.text) {
                    entry.description = reader.KeptText(*taken.text, replaced.description);
                }
                break;
            case Field::kPrice:
                entry.price = taken.integer;
                break;
            default:
                break;
        }
        return true;
    });
    if (read) entries.Add(entry);
    return read;
}

// An array of strings by index, as the system holds the switches' and variables' names, `depth`
// values deep: empty texts for elements that are not strings, none when the value is not an
// array. `tooMany` tells why it failed when the array is longer than kMostGameNames.
bool ReadTexts(DumpReader& reader, std::size_t depth, GameTexts& texts, bool& tooMany) {
    texts = {};
    if (reader.Next() != kArray) return reader.Value(depth);
    std::size_t length = 0;
    if (!reader.BeginArray(length)) return false;
    tooMany = length > kMostGameNames;
    if (tooMany) return false;
    texts.Reserve(length);
    std::string replaced;
    for (std::size_t i = 0; i < length; ++i) {
        Taken taken;
        if (!reader.Value(depth + 1, &taken)) return false;
        texts.Add(taken.text ? reader.KeptText(*taken.text, replaced) : std::string_view());
    }
    return true;
}

// What the bytes are when the first dump's value is not of the shape wanted.
DatabaseProblem OtherShape(DumpReader& reader) {
    return reader.Value(0) && reader.RestAreDumps() ? DatabaseProblem::kNotDatabase
                                                    : DatabaseProblem::kNotMarshal;
}

}  // namespace

GameTableRead ReadGameTable(ByteView bytes) {
    GameTableRead read;
    DumpReader reader(bytes);
    if (!reader.BeginDump()) {
        read.problem = DatabaseProblem::kNotMarshal;
        return read;
    }
    if (reader.Next() != kArray) {
        read.problem = OtherShape(reader);
        return read;
    }
    std::size_t length = 0;
    bool wellFormed = reader.BeginArray(length);
    // An entry takes four bytes at least ('o', its class, no variables). Its texts, a few of its
    // bytes, take memory as they are read: room for all the bytes left, taken at once, would be
    // mostly unused, and a block that large is taken from the system and given back at every
    // read.
    read.entries.Reserve(std::min({length, reader.Remaining() / 4, kMostGameNames}));
    bool tooMany = false;
    ReplacedTexts replaced;
    for (std::uint32_t position = 0; wellFormed && position < length; ++position) {
        if (reader.Next() != kObject) {
            wellFormed = reader.Value(1);
            continue;
        }
        tooMany = read.entries.size() == kMostGameNames;
        wellFormed = !tooMany && ReadEntry(reader, position, read.entries, replaced);
    }
    if (!wellFormed || !reader.RestAreDumps()) {
        read.entries = {};
        read.problem = tooMany ? DatabaseProblem::kTooMany : DatabaseProblem::kNotMarshal;
    }
    return read;
}

GameSystemRead ReadGameSystem(ByteView bytes) {
    GameSystemRead read;
    DumpReader reader(bytes);
    if (!reader.BeginDump()) {
        read.problem = DatabaseProblem::kNotMarshal;
        return read;
    }
    if (reader.Next() != kObject) {
        read.problem = OtherShape(reader);
        return read;
    }
    bool tooMany = false;
    const bool wellFormed = reader.Object(0, [&](Field field) {
        if (field == Field::kSwitches) return ReadTexts(reader, 1, read.switches, tooMany);
        if (field == Field::kVariables) return ReadTexts(reader, 1, read.variables, tooMany);
        return reader.Value(1);
    });
    if (!wellFormed || !reader.RestAreDumps()) {
        read = {};
        read.problem = tooMany ? DatabaseProblem::kTooMany : DatabaseProblem::kNotMarshal;
    }
    return read;
}

}  // namespace tessaric
