#include "save/marshal_structure.h"

#include <cstdint>

namespace tessaric {
namespace {

// Marshal's type bytes.
constexpr std::uint8_t kNil = '0';
constexpr std::uint8_t kTrue = 'T';
constexpr std::uint8_t kFalse = 'F';
constexpr std::uint8_t kFixnum = 'i';
constexpr std::uint8_t kExtended = 'e';
constexpr std::uint8_t kUserClass = 'C';
constexpr std::uint8_t kObject = 'o';
constexpr std::uint8_t kData = 'd';
constexpr std::uint8_t kUserDefined = 'u';
constexpr std::uint8_t kUserMarshal = 'U';
constexpr std::uint8_t kFloat = 'f';
constexpr std::uint8_t kBignum = 'l';
constexpr std::uint8_t kString = '"';
constexpr std::uint8_t kRegexp = '/';
constexpr std::uint8_t kArray = '[';
constexpr std::uint8_t kHash = '{';
constexpr std::uint8_t kHashWithDefault = '}';
constexpr std::uint8_t kStruct = 'S';
constexpr std::uint8_t kOldModule = 'M';
constexpr std::uint8_t kClass = 'c';
constexpr std::uint8_t kModule = 'm';
constexpr std::uint8_t kSymbol = ':';
constexpr std::uint8_t kSymbolLink = ';';
constexpr std::uint8_t kInstanceVariables = 'I';
constexpr std::uint8_t kObjectLink = '@';

constexpr std::uint8_t kMajorVersion = 4;
constexpr std::uint8_t kMinorVersion = 8;

// Walks the dumps the way Marshal.load reads them. Every reader returns false once the walk has
// failed; the first failure is the one reported.
class DumpWalker {
  public:
    explicit DumpWalker(ByteView bytes) : bytes_(bytes) {}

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

    // Marshal's integer: 0; a byte 5..127 (value + 5) or -128..-5 (value - 5); or a count 1..4
    // (positive) or -1..-4 (negative) of little-endian bytes that follow.
    bool ReadLong(std::int64_t& out) {
        std::uint8_t first = 0;
        if (!ReadByte(first)) return false;
        const int c = static_cast<std::int8_t>(first);
        if (c == 0) {
            out = 0;
            return true;
        }
        if (c >= 5) {
            out = c - 5;
            return true;
        }
        if (c <= -5) {
            out = c + 5;
            return true;
        }
        const int count = c > 0 ? c : -c;
        std::uint64_t value = c > 0 ? 0 : ~std::uint64_t{0};
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!ReadByte(b)) return false;
            value &= ~(std::uint64_t{0xFF} << (8 * i));
            value |= std::uint64_t{b} << (8 * i);
        }
        out = static_cast<std::int64_t>(value);
        return true;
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
            if (!ReadSymbol() || !ReadValue(nullptr)) return false;
        }
        return true;
    }

    bool ReadDump() {
        const std::size_t start = pos_;
        if (Remaining() < 2 || bytes_[pos_] != kMajorVersion || bytes_[pos_ + 1] != kMinorVersion) {
            return Fail(start, start == 0 ? "not a Marshal 4.8 dump"
                                          : "bytes after the last dump are not a Marshal 4.8 dump");
        }
        pos_ += 2;
        objects_ = 0;
        symbols_ = 0;
        return ReadValue(nullptr);
    }

    // A symbol where one must stand: a class name, an instance variable's or struct member's
    // name. 'I' before ':' gives the symbol instance variables (its encoding).
    bool ReadSymbol() {
        Level level(*this);
        if (level.TooDeep()) return Fail(pos_, "nested too deeply");
        bool withVariables = false;
        for (;;) {
            const std::size_t at = pos_;
            std::uint8_t type = 0;
            if (!ReadByte(type)) return false;
            switch (type) {
                case kInstanceVariables:
                    withVariables = true;
                    continue;
                case kSymbol:
                    return ReadSymbolBody(withVariables);
                case kSymbolLink:
                    if (withVariables) return Fail(at, "symbol link with instance variables");
                    return ReadSymbolLink(at);
                default:
                    return Fail(at, "expected a symbol");
            }
        }
    }

    // A new symbol: its bytes, registered in the symbol table before its instance variables.
    bool ReadSymbolBody(bool withVariables) {
        if (!ReadBytes()) return false;
        ++symbols_;
        return withVariables ? ReadVariables() : true;
    }

    bool ReadSymbolLink(std::size_t at) {
        std::int64_t index = 0;
        if (!ReadLong(index)) return false;
        if (index < 0 || static_cast<std::uint64_t>(index) >= symbols_) {
            return Fail(at, "symbol link to a symbol not yet read");
        }
        return true;
    }

    // One value. `variables` is set when an 'I' wraps the value: the types that take the
    // wrapper's instance variables themselves clear it; otherwise the wrapper reads them after.
    bool ReadValue(bool* variables) {
        Level level(*this);
        const std::size_t at = pos_;
        if (level.TooDeep()) return Fail(at, "nested too deeply");
        std::uint8_t type = 0;
        if (!ReadByte(type)) return false;
        return ReadValueOfType(type, at, variables);
    }

    bool ReadValueOfType(std::uint8_t type, std::size_t at, bool* variables) {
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
                return true;
            }
            case kInstanceVariables: {
                bool pending = true;
                if (!ReadValue(&pending)) return false;
                return pending ? ReadVariables() : true;
            }
            case kExtended:
                return ReadSymbol() && ReadValue(nullptr);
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
                return ReadValueOfType(inner, innerAt, nullptr);
            }
            case kFloat:
            case kString:
                if (!ReadBytes()) return false;
                ++objects_;
                return true;
            case kBignum: {
                // A sign byte ('-' negative; Ruby reads any other byte as positive), then the
                // magnitude as a count of 16-bit little-endian digits.
                std::uint8_t sign = 0;
                if (!ReadByte(sign)) return false;
                std::size_t shorts = 0;
                if (!ReadLength(shorts, 2) || !Skip(shorts * 2)) return false;
                ++objects_;
                return true;
            }
            case kRegexp: {
                std::uint8_t options = 0;
                if (!ReadBytes() || !ReadByte(options)) return false;
                ++objects_;
                return TakeVariables(variables);
            }
            case kArray: {
                std::size_t length = 0;
                if (!ReadLength(length, 1)) return false;
                ++objects_;
                for (std::size_t i = 0; i < length; ++i) {
                    if (!ReadValue(nullptr)) return false;
                }
                return true;
            }
            case kHash:
            case kHashWithDefault: {
                std::size_t length = 0;
                if (!ReadLength(length, 2)) return false;
                ++objects_;
                for (std::size_t i = 0; i < length; ++i) {
                    if (!ReadValue(nullptr) || !ReadValue(nullptr)) return false;
                }
                return type == kHashWithDefault ? ReadValue(nullptr) : true;
            }
            case kStruct: {
                ++objects_;
                std::size_t members = 0;
                if (!ReadSymbol() || !ReadLength(members, 3)) return false;
                for (std::size_t i = 0; i < members; ++i) {
                    if (!ReadSymbol() || !ReadValue(nullptr)) return false;
                }
                return true;
            }
            case kUserDefined:
                // The wrapper's variables belong to the dumped string and are read before the
                // loaded object is registered.
                if (!ReadSymbol() || !ReadBytes() || !TakeVariables(variables)) return false;
                ++objects_;
                return true;
            case kUserMarshal:
            case kData:
                if (!ReadSymbol()) return false;
                ++objects_;
                return ReadValue(nullptr);
            case kObject:
                ++objects_;
                return ReadSymbol() && ReadVariables();
            case kOldModule:
                if (!ReadBytes()) return false;
                if (variables != nullptr && *variables) {
                    return Fail(at, "module with instance variables");
                }
                ++objects_;
                return true;
            case kClass:
            case kModule:
                // A wrapper's variables (the name's encoding) come before the registration.
                if (!ReadBytes() || !TakeVariables(variables)) return false;
                ++objects_;
                return true;
            case kSymbol:
                // Symbols go to the symbol table only.
                return ReadSymbolBody(TakeVariableFlag(variables));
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
    std::size_t pos_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t symbols_ = 0;
    int depth_ = 0;
    std::size_t failOffset_ = 0;
    const char* failReason_ = "";
};

}  // namespace

StructureCheck CheckMarshalStructure(ByteView bytes) { return DumpWalker(bytes).Run(); }

}  // namespace tessaric
