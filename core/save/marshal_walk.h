#pragma once
// The walk over a sequence of Ruby Marshal 4.8 dumps that both the structure check and the index
// are made by: every type byte, integer, length and link is read the way Ruby's Marshal.load
// reads it, and a recorder is told what the index needs. Internal to save/: only
// marshal_structure.cpp and marshal_index.cpp include it.

#include <cstddef>
#include <cstdint>

#include "save/marshal_structure.h"

namespace tessaric::marshal {

// Marshal's type bytes.
inline constexpr std::uint8_t kNil = '0';
inline constexpr std::uint8_t kTrue = 'T';
inline constexpr std::uint8_t kFalse = 'F';
inline constexpr std::uint8_t kFixnum = 'i';
inline constexpr std::uint8_t kExtended = 'e';
inline constexpr std::uint8_t kUserClass = 'C';
inline constexpr std::uint8_t kObject = 'o';
inline constexpr std::uint8_t kData = 'd';
inline constexpr std::uint8_t kUserDefined = 'u';
inline constexpr std::uint8_t kUserMarshal = 'U';
inline constexpr std::uint8_t kFloat = 'f';
inline constexpr std::uint8_t kBignum = 'l';
inline constexpr std::uint8_t kString = '"';
inline constexpr std::uint8_t kRegexp = '/';
inline constexpr std::uint8_t kArray = '[';
inline constexpr std::uint8_t kHash = '{';
inline constexpr std::uint8_t kHashWithDefault = '}';
inline constexpr std::uint8_t kStruct = 'S';
inline constexpr std::uint8_t kOldModule = 'M';
inline constexpr std::uint8_t kClass = 'c';
inline constexpr std::uint8_t kModule = 'm';
inline constexpr std::uint8_t kSymbol = ':';
inline constexpr std::uint8_t kSymbolLink = ';';
inline constexpr std::uint8_t kInstanceVariables = 'I';
inline constexpr std::uint8_t kObjectLink = '@';

inline constexpr std::uint8_t kMajorVersion = 4;
inline constexpr std::uint8_t kMinorVersion = 8;

// Values whose end cannot be told from their first bytes: those that hold further values, and
// the wrappers 'I', 'e' and 'C' in front of a value. The index records where each one ends.
constexpr bool HoldsValues(std::uint8_t type) {
    switch (type) {
        case kInstanceVariables:
        case kExtended:
        case kUserClass:
        case kArray:
        case kHash:
        case kHashWithDefault:
        case kObject:
        case kStruct:
        case kUserMarshal:
        case kData:
            return true;
        default:
            return false;
    }
}

// Marshal's integer at `pos`: 0; a byte 5..127 (value + 5) or -128..-5 (value - 5); or a count
// 1..4 (positive) or -1..-4 (negative) of little-endian bytes that follow. Advances `pos` past
// it; false, with `pos` unchanged, when the bytes end inside it.
inline bool ReadLong(ByteView bytes, std::size_t& pos, std::int64_t& out) {
    if (pos >= bytes.size()) return false;
    const int c = static_cast<std::int8_t>(bytes[pos]);
    if (c == 0 || c >= 5 || c <= -5) {
        out = c == 0 ? 0 : c > 0 ? c - 5 : c + 5;
        ++pos;
        return true;
    }
    const std::size_t count = static_cast<std::size_t>(c > 0 ? c : -c);
    if (count > bytes.size() - pos - 1) return false;
    std::uint64_t value = c > 0 ? 0 : ~std::uint64_t{0};
    for (std::size_t i = 0; i < count; ++i) {
        value &= ~(std::uint64_t{0xFF} << (8 * i));
        value |= std::uint64_t{bytes[pos + 1 + i]} << (8 * i);
    }
    out = static_cast<std::int64_t>(value);
    pos += 1 + count;
    return true;
}

// What a walk reports besides its verdict. Offsets are 0-based.
//   DumpBegins(offset) / DumpEnds(end)    each dump, at its version bytes and after its value
//   SymbolRead(offset)                    a new symbol, at its ':' byte, as it is registered
//   ObjectRead(start)                     a new object, as it is registered; `start` is the first
//                                         byte of its value, wrappers in front included
//   ObjectLinkRead(offset)                an object link, at its '@' byte
//   SymbolLinkRead(offset)                a symbol link, at its ';' byte
//   ValueBegins(start) -> token           a value that HoldsValues(), or a name behind 'I' (a
//   ValueEnds(token, end)                 class's, a variable's or a member's), before anything
//   NameEnds(token, end)                  inside it is reported, and after it;
//   ValueRead(start, end)                 or, for a value with nothing inside it reported, once
// A walk that fails stops reporting; what it reported up to then describes no save.
struct NoRecorder {
    void DumpBegins(std::size_t) {}
    void DumpEnds(std::size_t) {}
    void SymbolRead(std::size_t) {}
    void ObjectRead(std::size_t) {}
    void ObjectLinkRead(std::size_t) {}
    void SymbolLinkRead(std::size_t) {}
    std::size_t ValueBegins(std::size_t) { return 0; }
    void ValueEnds(std::size_t, std::size_t) {}
    void NameEnds(std::size_t, std::size_t) {}
    void ValueRead(std::size_t, std::size_t) {}
};

// Walks the dumps the way Marshal.load reads them. Every reader returns false once the walk has
// failed; the first failure is the one reported.
template <class Recorder>
class DumpWalker {
  public:
    DumpWalker(ByteView bytes, Recorder& recorder) : bytes_(bytes), recorder_(recorder) {}

    StructureCheck Run() {
        if (bytes_.empty()) return {false, 0, "empty save"};
        while (pos_ < bytes_.size()) {
            if (!ReadDump()) return {false, failOffset_, failReason_};
        }
        return {true, bytes_.size(), {}};
    }

  private:
    // Nesting guard: every value and every symbol read counts one level while it is read.
    class Level {
      public:
        explicit Level(DumpWalker& walker) : walker_(walker) { ++walker_.depth_; }
        ~Level() { --walker_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        bool TooDeep() const { return walker_.depth_ > kMarshalMaxDepth; }

      private:
        DumpWalker& walker_;
    };

    bool Fail(std::size_t offset, const char* reason) {
        failOffset_ = offset;
        failReason_ = reason;
        return false;
    }

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool ReadByte(std::uint8_t& out) {
        if (pos_ >= bytes_.size()) return Fail(bytes_.size(), "data ends early");
        out = bytes_[pos_++];
        return true;
    }

    bool Skip(std::size_t count) {
        if (count > Remaining()) return Fail(bytes_.size(), "data ends early");
        pos_ += count;
        return true;
    }

    bool ReadLong(std::int64_t& out) {
        return marshal::ReadLong(bytes_, pos_, out) || Fail(bytes_.size(), "data ends early");
    }

    // A length that must not be negative and whose units (each at least `unitBytes` long) must
    // fit in the bytes that remain.
    bool ReadLength(std::size_t& out, std::size_t unitBytes) {
        const std::size_t at = pos_;
        std::int64_t length = 0;
        if (!ReadLong(length)) return false;
        if (length < 0) return Fail(at, "negative length");
        if (static_cast<std::uint64_t>(length) > Remaining() / unitBytes) {
            return Fail(at, "length runs past the end of the data");
        }
        out = static_cast<std::size_t>(length);
        return true;
    }

    // A byte string: its length, then that many bytes.
    bool ReadBytes() {
        std::size_t length = 0;
        return ReadLength(length, 1) && Skip(length);
    }

    // The count of an instance-variable list; Ruby reads a count below 1 as no variables.
    bool ReadVariableCount(std::size_t& out) {
        const std::size_t at = pos_;
        std::int64_t count = 0;
        if (!ReadLong(count)) return false;
        if (count <= 0) {
            out = 0;
            return true;
        }
        // Each variable is at least a symbol link and a one-byte value.
        if (static_cast<std::uint64_t>(count) > Remaining() / 3) {
            return Fail(at, "instance variable count runs past the end of the data");
        }
        out = static_cast<std::size_t>(count);
        return true;
    }

    // Instance variables: a count, then pairs of a symbol and a value.
    bool ReadVariables() {
        std::size_t count = 0;
        if (!ReadVariableCount(count)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!ReadSymbol() || !ReadValue()) return false;
        }
        return true;
    }

    bool ReadDump() {
        const std::size_t start = pos_;
        if (Remaining() < 2 || bytes_[pos_] != kMajorVersion || bytes_[pos_ + 1] != kMinorVersion) {
            return Fail(start, start == 0 ? "not a Marshal 4.8 dump"
                                          : "bytes after the last dump are not a Marshal 4.8 dump");
        }
        recorder_.DumpBegins(start);
        pos_ += 2;
        objects_ = 0;
        symbols_ = 0;
        if (!ReadValue()) return false;
        recorder_.DumpEnds(pos_);
        return true;
    }

    // The object table counts every object; the recorder learns where its value started.
    void Register(std::size_t start) {
        ++objects_;
        recorder_.ObjectRead(start);
    }

    // A symbol where one must stand: a class name, an instance variable's or struct member's
    // name. 'I' before ':' gives the symbol instance variables (its encoding).
    bool ReadSymbol() {
        Level level(*this);
        if (level.TooDeep()) return Fail(pos_, "nested too deeply");
        const std::size_t start = pos_;
        bool withVariables = false;
        for (;;) {
            const std::size_t at = pos_;
            std::uint8_t type = 0;
            if (!ReadByte(type)) return false;
            switch (type) {
                case kInstanceVariables:
                    withVariables = true;
                    continue;
                case kSymbol: {
                    if (!withVariables) return ReadSymbolBody(at, false);
                    const std::size_t token = recorder_.ValueBegins(start);
                    if (!ReadSymbolBody(at, true)) return false;
                    recorder_.NameEnds(token, pos_);
                    return true;
                }
                case kSymbolLink:
                    if (withVariables) return Fail(at, "symbol link with instance variables");
                    return ReadSymbolLink(at);
                default:
                    return Fail(at, "expected a symbol");
            }
        }
    }

    // A new symbol at `at` (its ':' byte): its bytes, registered in the symbol table before its
    // instance variables.
    bool ReadSymbolBody(std::size_t at, bool withVariables) {
        if (!ReadBytes()) return false;
        ++symbols_;
        recorder_.SymbolRead(at);
        return withVariables ? ReadVariables() : true;
    }

    bool ReadSymbolLink(std::size_t at) {
        std::int64_t index = 0;
        if (!ReadLong(index)) return false;
        if (index < 0 || static_cast<std::uint64_t>(index) >= symbols_) {
            return Fail(at, "symbol link to a symbol not yet read");
        }
        recorder_.SymbolLinkRead(at);
        return true;
    }

    // A value that stands on its own: an element, a pair's key or value, a variable's value ...
    // Integers, nil, true and false, the bulk of most saves, are read here, where the loops
    // over elements can take them without a call, and strings with an encoding are sent to
    // their own reader.
    bool ReadValue() {
        if (pos_ < bytes_.size() && depth_ < kMarshalMaxDepth) {
            const std::uint8_t type = bytes_[pos_];
            if (type == kFixnum) {
                ++pos_;
                std::int64_t value = 0;
                return ReadLong(value);
            }
            if (type == kNil || type == kTrue || type == kFalse) {
                ++pos_;
                return true;
            }
            if (type == kInstanceVariables && pos_ + 1 < bytes_.size() &&
                bytes_[pos_ + 1] == kString && depth_ + 2 <= kMarshalMaxDepth) {
                return ReadStringWithVariables(pos_);
            }
        }
        return ReadOtherValue();
    }

    bool ReadOtherValue() {
        const std::size_t start = pos_;
        if (pos_ < bytes_.size() && HoldsValues(bytes_[pos_])) {
            const std::size_t token = recorder_.ValueBegins(start);
            if (!ReadWrappedValue(nullptr, start)) return false;
            recorder_.ValueEnds(token, pos_);
            return true;
        }
        return ReadWrappedValue(nullptr, start);
    }

    // 'I' '"' at `start`: the string's bytes, then the wrapper's variables, read at the depth the
    // general reader reads them.
    bool ReadStringWithVariables(std::size_t start) {
        Level level(*this);
        pos_ += 2;
        if (!ReadBytes()) return false;
        Register(start);
        if (SkipEncodingLink()) {
            recorder_.ValueRead(start, pos_);
            return true;
        }
        const std::size_t token = recorder_.ValueBegins(start);
        if (!ReadVariables()) return false;
        recorder_.ValueEnds(token, pos_);
        return true;
    }

    // The variables of most strings after the first: one, a link to the symbol E, true or false
    // (06 ; n T). Skips them and says so; leaves anything else to the general reader.
    bool SkipEncodingLink() {
        if (Remaining() < 4 || bytes_[pos_] != 6 || bytes_[pos_ + 1] != kSymbolLink ||
            (bytes_[pos_ + 3] != kTrue && bytes_[pos_ + 3] != kFalse)) {
            return false;
        }
        const int link = static_cast<std::int8_t>(bytes_[pos_ + 2]);
        const int index = link == 0 ? 0 : link - 5;
        if ((link != 0 && link < 5) || static_cast<std::uint64_t>(index) >= symbols_) return false;
        recorder_.SymbolLinkRead(pos_ + 1);
        pos_ += 4;
        return true;
    }

    // One value, maybe behind wrappers that began at `start`. `variables` is set when an 'I'
    // wraps the value: the types that take the wrapper's instance variables themselves clear
    // it; otherwise the wrapper reads them after.
    bool ReadWrappedValue(bool* variables, std::size_t start) {
        Level level(*this);
        const std::size_t at = pos_;
        if (level.TooDeep()) return Fail(at, "nested too deeply");
        std::uint8_t type = 0;
        if (!ReadByte(type)) return false;
        return ReadValueOfType(type, at, variables, start);
    }

    bool ReadValueOfType(std::uint8_t type, std::size_t at, bool* variables, std::size_t start) {
        switch (type) {
            case kNil:
            case kTrue:
            case kFalse:
                return true;
            case kFixnum: {
                std::int64_t value = 0;
                return ReadLong(value);
            }
            case kObjectLink: {
                std::int64_t index = 0;
                if (!ReadLong(index)) return false;
                if (index < 0 || static_cast<std::uint64_t>(index) >= objects_) {
                    return Fail(at, "object link to an object not yet read");
                }
                recorder_.ObjectLinkRead(at);
                return true;
            }
            case kInstanceVariables: {
                bool pending = true;
                if (!ReadWrappedValue(&pending, start)) return false;
                return pending ? ReadVariables() : true;
            }
            case kExtended:
                return ReadSymbol() && ReadWrappedValue(nullptr, start);
            case kUserClass: {
                if (!ReadSymbol()) return false;
                const std::size_t innerAt = pos_;
                std::uint8_t inner = 0;
                if (!ReadByte(inner)) return false;
                switch (inner) {
                    // Values a subclass cannot wrap: immediates, plain objects and classes.
                    case kNil:
                    case kTrue:
                    case kFalse:
                    case kFixnum:
                    case kObject:
                    case kClass:
                        return Fail(innerAt, "user class around a value it cannot wrap");
                    default:
                        break;
                }
                Level level(*this);
                if (level.TooDeep()) return Fail(innerAt, "nested too deeply");
                return ReadValueOfType(inner, innerAt, nullptr, start);
            }
            case kFloat:
            case kString:
                if (!ReadBytes()) return false;
                Register(start);
                return true;
            case kBignum: {
                // A sign byte ('-' negative; Ruby reads any other byte as positive), then the
                // magnitude as a count of 16-bit little-endian digits.
                std::uint8_t sign = 0;
                if (!ReadByte(sign)) return false;
                std::size_t shorts = 0;
                if (!ReadLength(shorts, 2) || !Skip(shorts * 2)) return false;
                Register(start);
                return true;
            }
            case kRegexp: {
                std::uint8_t options = 0;
                if (!ReadBytes() || !ReadByte(options)) return false;
                Register(start);
                return TakeVariables(variables);
            }
            case kArray: {
                std::size_t length = 0;
                if (!ReadLength(length, 1)) return false;
                Register(start);
                for (std::size_t i = 0; i < length; ++i) {
                    if (!ReadValue()) return false;
                }
                return true;
            }
            case kHash:
            case kHashWithDefault: {
                std::size_t length = 0;
                if (!ReadLength(length, 2)) return false;
                Register(start);
                for (std::size_t i = 0; i < length; ++i) {
                    if (!ReadValue() || !ReadValue()) return false;
                }
                return type == kHashWithDefault ? ReadValue() : true;
            }
            case kStruct: {
                Register(start);
                std::size_t members = 0;
                if (!ReadSymbol() || !ReadLength(members, 3)) return false;
                for (std::size_t i = 0; i < members; ++i) {
                    if (!ReadSymbol() || !ReadValue()) return false;
                }
                return true;
            }
            case kUserDefined:
                // The wrapper's variables belong to the dumped string and are read before the
                // loaded object is registered.
                if (!ReadSymbol() || !ReadBytes() || !TakeVariables(variables)) return false;
                Register(start);
                return true;
            case kUserMarshal:
            case kData:
                if (!ReadSymbol()) return false;
                Register(start);
                return ReadValue();
            case kObject:
                Register(start);
                return ReadSymbol() && ReadVariables();
            case kOldModule:
                if (!ReadBytes()) return false;
                if (variables != nullptr && *variables) {
                    return Fail(at, "module with instance variables");
                }
                Register(start);
                return true;
            case kClass:
            case kModule:
                // A wrapper's variables (the name's encoding) come before the registration.
                if (!ReadBytes() || !TakeVariables(variables)) return false;
                Register(start);
                return true;
            case kSymbol:
                // Symbols go to the symbol table only.
                return ReadSymbolBody(at, TakeVariableFlag(variables));
            case kSymbolLink:
                return ReadSymbolLink(at);
            default:
                return Fail(at, "unknown type byte");
        }
    }

    // Whether an 'I' wrapper is waiting for its variables; clears the wrapper's flag.
    static bool TakeVariableFlag(bool* variables) {
        if (variables == nullptr || !*variables) return false;
        *variables = false;
        return true;
    }

    // Reads the wrapper's variables here when an 'I' wraps this value.
    bool TakeVariables(bool* variables) {
        return TakeVariableFlag(variables) ? ReadVariables() : true;
    }

    ByteView bytes_;
    Recorder& recorder_;
    std::size_t pos_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t symbols_ = 0;
    int depth_ = 0;
    std::size_t failOffset_ = 0;
    const char* failReason_ = "";
};

}  // namespace tessaric::marshal
