#pragma once
// The walk over a sequence of Ruby Marshal 4.8 dumps that both the structure check and the index
// are made by: every type byte, integer, length and link is read the way Ruby's Marshal.load
// reads it, and a recorder is told what the index needs. Only marshal_structure.cpp and
// marshal_index.cpp walk a save; the rest of the program reads the index. (The game's database,
// which is read for its names and never written, has a smaller reader of its own:
// gamedata/game_database.cpp.)

#include <cstddef>
#include <cstdint>
#include <vector>

#include "marshal/marshal_format.h"
#include "marshal/marshal_structure.h"

namespace tessaric::marshal {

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
//   ElementBegins(list, left, offset)     each value of an array or hash (keys and values) as it
//                                         begins: `list` is the array's or hash's type byte,
//                                         `left` counts its values not yet read, this one included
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
    void ElementBegins(std::size_t, std::uint64_t, std::size_t) {}
};

// Walks the dumps the way Marshal.load reads them. Marshal.load recurses into every value that
// holds others; this walk keeps what is left to read of each open value on a stack of its own
// instead, so the depth of a nesting is bounded by memory (a few dozen bytes a level), not by
// the thread's stack. Every reader returns false once the walk has failed; the first failure is
// the one reported.
template <class Recorder>
class DumpWalker {
  public:
    // `deepest` bounds the nesting, in frames of the walk's stack (a value takes one to three):
    // bytes that nest deeper fail, so that hostile data cannot take memory many times its size.
    DumpWalker(ByteView bytes, Recorder& recorder, std::size_t deepest = SIZE_MAX)
        : bytes_(bytes), recorder_(recorder), deepest_(deepest) {}

    StructureCheck Run() {
        if (bytes_.empty()) return {false, 0, StructureFault::kEmpty};
        while (pos_ < bytes_.size()) {
            if (!ReadDump()) return {false, failOffset_, failFault_};
        }
        return {true, bytes_.size(), {}};
    }

  private:
    // What is left to do for a value once the value or symbol read last is done.
    enum class Step : std::uint8_t {
        kEndDump,           // tell the recorder where the dump ends
        kEndValue,          // tell the recorder where the value of token `offset` ends
        kEndName,           // the same for a name behind 'I'
        kValues,            // read `count` more values of the array or hash at `offset`
        kVariables,         // read `count` more pairs of a name and a value; `flag`: value next
        kWrapperVariables,  // an 'I' in front of a value: its variables, unless `flag` was taken
        kExtendedValue,     // after an 'e' and its module's name: the value begun at `offset`
        kUserClassValue,    // after a 'C' and its class's name: the value begun at `offset`
        kStructMembers,     // after an 'S' and its class's name: its members
        kObjectVariables,   // after an 'o' and its class's name: its instance variables
        kUserDefinedData,   // after a 'u' and its class's name: its data; `flag`: then variables
        kMarshalledData,    // after a 'U' or 'd' and its class's name: the value it holds
        kRegister,          // register the object begun at `offset`, its variables read
    };
    struct Frame {
        Step step;
        bool flag = false;
        std::uint64_t count = 0;
        std::size_t offset = 0;
    };
    static constexpr std::size_t kNoWrapper = static_cast<std::size_t>(-1);

    bool Fail(std::size_t offset, StructureFault fault) {
        failOffset_ = offset;
        failFault_ = fault;
        return false;
    }

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool ReadByte(std::uint8_t& out) {
        if (pos_ >= bytes_.size()) return Fail(bytes_.size(), StructureFault::kEndsEarly);
        out = bytes_[pos_++];
        return true;
    }

    bool Skip(std::size_t count) {
        if (count > Remaining()) return Fail(bytes_.size(), StructureFault::kEndsEarly);
        pos_ += count;
        return true;
    }

    bool ReadLong(std::int64_t& out) {
        return marshal::ReadLong(bytes_, pos_, out) ||
               Fail(bytes_.size(), StructureFault::kEndsEarly);
    }

    // A length that must not be negative and whose units (each at least `unitBytes` long) must
    // fit in the bytes that remain.
    bool ReadLength(std::size_t& out, std::size_t unitBytes) {
        const std::size_t at = pos_;
        std::int64_t length = 0;
        if (!ReadLong(length)) return false;
        if (length < 0) return Fail(at, StructureFault::kNegativeLength);
        if (static_cast<std::uint64_t>(length) > Remaining() / unitBytes) {
            return Fail(at, StructureFault::kLengthPastEnd);
        }
        out = static_cast<std::size_t>(length);
        return true;
    }

    // A byte string: its length, then that many bytes.
    bool ReadBytes() {
        std::size_t length = 0;
        return ReadLength(length, 1) && Skip(length);
    }

    void Push(Step step, std::size_t offset = 0, std::uint64_t count = 0, bool flag = false) {
        stack_.push_back({step, flag, count, offset});
    }

    // Instance variables: a count, then pairs of a symbol and a value, read from the stack. Ruby
    // reads a count below 1 as no variables.
    bool BeginVariables() {
        const std::size_t at = pos_;
        std::int64_t count = 0;
        if (!ReadLong(count)) return false;
        if (count <= 0) return true;
        // Each variable is at least a symbol link and a one-byte value.
        if (static_cast<std::uint64_t>(count) > Remaining() / 3) {
            return Fail(at, StructureFault::kVariableCountPastEnd);
        }
        Push(Step::kVariables, 0, static_cast<std::uint64_t>(count));
        return true;
    }

    bool ReadDump() {
        const std::size_t start = pos_;
        if (Remaining() < 2 || bytes_[pos_] != kMajorVersion || bytes_[pos_ + 1] != kMinorVersion) {
            return Fail(start,
                        start == 0 ? StructureFault::kNotMarshal : StructureFault::kTrailingBytes);
        }
        recorder_.DumpBegins(start);
        pos_ += 2;
        objects_ = 0;
        symbols_ = 0;
        stack_.clear();
        Push(Step::kEndDump);
        if (!BeginValue()) return false;
        while (!stack_.empty()) {
            if (stack_.size() > deepest_) return Fail(pos_, StructureFault::kNestedTooDeep);
            if (!Resume()) return false;
        }
        return true;
    }

    // Goes on with the value on top of the stack: its next steps, up to one that begins a value
    // holding others, whose frames go on top. `top` stays valid as long as nothing is pushed.
    bool Resume() {
        Frame& top = stack_.back();
        const std::size_t depth = stack_.size();
        switch (top.step) {
            case Step::kValues:
                // Most elements are read at once, without a frame: read on while they are.
                while (top.count > 0) {
                    recorder_.ElementBegins(top.offset, top.count, pos_);
                    --top.count;
                    if (!BeginValue()) return false;
                    if (stack_.size() != depth) return true;
                }
                break;
            case Step::kVariables:
                while (top.count > 0) {
                    top.flag = !top.flag;
                    if (top.flag) {
                        if (!BeginSymbol()) return false;
                    } else {
                        --top.count;
                        if (!BeginValue()) return false;
                    }
                    if (stack_.size() != depth) return true;
                }
                break;
            default:
                break;
        }
        // The value's last step: off the stack first, since it may push the frames of another.
        const Frame frame = top;
        stack_.pop_back();
        switch (frame.step) {
            case Step::kEndDump:
                recorder_.DumpEnds(pos_);
                return true;
            case Step::kEndValue:
                recorder_.ValueEnds(frame.offset, pos_);
                return true;
            case Step::kEndName:
                recorder_.NameEnds(frame.offset, pos_);
                return true;
            case Step::kValues:
            case Step::kVariables:
                return true;
            case Step::kWrapperVariables:
                return frame.flag ? BeginVariables() : true;
            case Step::kExtendedValue:
                return BeginWrappedValue(kNoWrapper, frame.offset);
            case Step::kUserClassValue: {
                const std::size_t innerAt = pos_;
                std::uint8_t inner = 0;
                if (!ReadByte(inner)) return false;
                if (!UserClassMayWrap(inner)) {
                    return Fail(innerAt, StructureFault::kUserClassCannotWrap);
                }
                return BeginValueOfType(inner, innerAt, kNoWrapper, frame.offset);
            }
            case Step::kStructMembers: {
                std::size_t members = 0;
                if (!ReadLength(members, 3)) return false;
                Push(Step::kVariables, 0, members);
                return true;
            }
            case Step::kObjectVariables:
                return BeginVariables();
            case Step::kUserDefinedData:
                // The wrapper's variables belong to the dumped string and are read before the
                // loaded object is registered.
                if (!ReadBytes()) return false;
                if (!frame.flag) return Register(frame.offset);
                Push(Step::kRegister, frame.offset);
                return BeginVariables();
            case Step::kMarshalledData:
                Register(frame.offset);
                return BeginValue();
            case Step::kRegister:
                return Register(frame.offset);
        }
        return true;
    }

    // The object table counts every object; the recorder learns where its value started.
    bool Register(std::size_t start) {
        ++objects_;
        recorder_.ObjectRead(start);
        return true;
    }

    // A symbol where one must stand: a class name, an instance variable's or struct member's
    // name. 'I' before ':' gives the symbol instance variables (its encoding).
    bool BeginSymbol() {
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
                case kSymbol:
                    if (withVariables) Push(Step::kEndName, recorder_.ValueBegins(start));
                    return ReadSymbolBody(at, withVariables);
                case kSymbolLink:
                    if (withVariables) return Fail(at, StructureFault::kSymbolLinkWithVariables);
                    return ReadSymbolLink(at);
                default:
                    return Fail(at, StructureFault::kExpectedSymbol);
            }
        }
    }

    // A new symbol at `at` (its ':' byte): its bytes, registered in the symbol table before its
    // instance variables.
    bool ReadSymbolBody(std::size_t at, bool withVariables) {
        if (!ReadBytes()) return false;
        ++symbols_;
        recorder_.SymbolRead(at);
        return withVariables ? BeginVariables() : true;
    }

    bool ReadSymbolLink(std::size_t at) {
        std::int64_t index = 0;
        if (!ReadLong(index)) return false;
        if (index < 0 || static_cast<std::uint64_t>(index) >= symbols_) {
            return Fail(at, StructureFault::kSymbolLinkAhead);
        }
        recorder_.SymbolLinkRead(at);
        return true;
    }

    // A value that stands on its own: an element, a pair's key or value, a variable's value ...
    // Integers, nil, true and false, the bulk of most saves, are read here at once, and strings
    // with an encoding are sent to their own reader.
    bool BeginValue() {
        if (pos_ < bytes_.size()) {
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
                bytes_[pos_ + 1] == kString) {
                return ReadStringWithVariables(pos_);
            }
        }
        const std::size_t start = pos_;
        if (pos_ < bytes_.size() && HoldsValues(bytes_[pos_])) {
            Push(Step::kEndValue, recorder_.ValueBegins(start));
        }
        return BeginWrappedValue(kNoWrapper, start);
    }

    // 'I' '"' at `start`: the string's bytes, then the wrapper's variables.
    bool ReadStringWithVariables(std::size_t start) {
        pos_ += 2;
        if (!ReadBytes()) return false;
        Register(start);
        if (SkipEncodingLink()) {
            recorder_.ValueRead(start, pos_);
            return true;
        }
        Push(Step::kEndValue, recorder_.ValueBegins(start));
        return BeginVariables();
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

    // One value, maybe behind wrappers that began at `start`. `wrapper` is the stack's frame of
    // the 'I' right in front of the value, if there is one: the types that take the wrapper's
    // instance variables themselves take its flag; otherwise the wrapper reads them after.
    bool BeginWrappedValue(std::size_t wrapper, std::size_t start) {
        for (;;) {
            const std::size_t at = pos_;
            std::uint8_t type = 0;
            if (!ReadByte(type)) return false;
            if (type != kInstanceVariables) return BeginValueOfType(type, at, wrapper, start);
            // One more 'I' in front: it reads its variables after the value, unless the value
            // takes them.
            Push(Step::kWrapperVariables, 0, 0, true);
            wrapper = stack_.size() - 1;
        }
    }

    // Whether the 'I' in front of the value waits for its variables; takes them from it.
    bool TakeWrapperVariables(std::size_t wrapper) {
        if (wrapper == kNoWrapper || !stack_[wrapper].flag) return false;
        stack_[wrapper].flag = false;
        return true;
    }

    bool BeginValueOfType(std::uint8_t type, std::size_t at, std::size_t wrapper,
                          std::size_t start) {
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
                    return Fail(at, StructureFault::kObjectLinkAhead);
                }
                recorder_.ObjectLinkRead(at);
                return true;
            }
            case kInstanceVariables:  // behind a 'C'
                Push(Step::kWrapperVariables, 0, 0, true);
                return BeginWrappedValue(stack_.size() - 1, start);
            case kExtended:
                Push(Step::kExtendedValue, start);
                return BeginSymbol();
            case kUserClass:
                Push(Step::kUserClassValue, start);
                return BeginSymbol();
            case kFloat:
            case kString:
                return ReadBytes() && Register(start);
            case kBignum: {
                // A sign byte ('-' negative; Ruby reads any other byte as positive), then the
                // magnitude as a count of 16-bit little-endian digits.
                std::uint8_t sign = 0;
                if (!ReadByte(sign)) return false;
                std::size_t shorts = 0;
                return ReadLength(shorts, 2) && Skip(shorts * 2) && Register(start);
            }
            case kRegexp: {
                std::uint8_t options = 0;
                if (!ReadBytes() || !ReadByte(options)) return false;
                Register(start);
                return TakeWrapperVariables(wrapper) ? BeginVariables() : true;
            }
            case kArray: {
                std::size_t length = 0;
                if (!ReadLength(length, 1)) return false;
                Register(start);
                Push(Step::kValues, at, length);
                return true;
            }
            case kHash:
            case kHashWithDefault: {
                std::size_t length = 0;
                if (!ReadLength(length, 2)) return false;
                Register(start);
                // Keys and values alternate; a default value follows the pairs.
                Push(Step::kValues, at, 2 * std::uint64_t{length} + (type == kHashWithDefault));
                return true;
            }
            case kStruct:
                Register(start);
                Push(Step::kStructMembers);
                return BeginSymbol();
            case kUserDefined:
                Push(Step::kUserDefinedData, start, 0, TakeWrapperVariables(wrapper));
                return BeginSymbol();
            case kUserMarshal:
            case kData:
                Push(Step::kMarshalledData, start);
                return BeginSymbol();
            case kObject:
                Register(start);
                Push(Step::kObjectVariables);
                return BeginSymbol();
            case kOldModule:
                if (!ReadBytes()) return false;
                if (wrapper != kNoWrapper && stack_[wrapper].flag) {
                    return Fail(at, StructureFault::kModuleWithVariables);
                }
                return Register(start);
            case kClass:
            case kModule:
                // A wrapper's variables (the name's encoding) come before the registration.
                if (!ReadBytes()) return false;
                if (!TakeWrapperVariables(wrapper)) return Register(start);
                Push(Step::kRegister, start);
                return BeginVariables();
            case kSymbol:
                // Symbols go to the symbol table only.
                return ReadSymbolBody(at, TakeWrapperVariables(wrapper));
            case kSymbolLink:
                return ReadSymbolLink(at);
            default:
                return Fail(at, StructureFault::kUnknownType);
        }
    }

    ByteView bytes_;
    Recorder& recorder_;
    std::size_t deepest_;
    std::size_t pos_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t symbols_ = 0;
    std::vector<Frame> stack_;  // the values being read, outermost first
    std::size_t failOffset_ = 0;
    StructureFault failFault_ = StructureFault::kNone;
};

}  // namespace tessaric::marshal
