/*
 * Turns one walk over the bytes into tables of offsets, dump by dump, and answers from them where
 * values end, what they hold, what they are named and what links point to. The builder records
 * ends for values longer than kShortValue and for some names; other ends are worked out again from
 * the bytes. The spans stand in the order of their begins, so readers carry a hint forward through
 * them. After a change to one scalar or to neighbouring integers, Edited moves the offsets instead
 * of walking again; other edits give no index.
 */
#include "marshal/marshal_index.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

#include "marshal/marshal_walk.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes, and the ends of values read at once

// One past an integer, string, float or bignum whose type byte stands at `at`, read strictly:
// kNoEnd when its length is negative or its bytes run past the end, or for other types.
std::size_t ScalarEnd(ByteView bytes, std::size_t at) {
    if (at >= bytes.size()) return kNoEnd;
    const std::uint8_t type = bytes[at++];
    // A bignum has a sign byte before its length; bytes that end before the sign give no end.
    if (type == kBignum && at++ == bytes.size()) return kNoEnd;  // past its sign
    std::int64_t length = 0;
    if (!ReadLong(bytes, at, length)) return kNoEnd;
    if (type == kFixnum) return at;
    if ((type != kString && type != kFloat && type != kBignum) || length < 0) return kNoEnd;
    // A bignum counts 16-bit words: 6C 2B 07 has the count 2, so 4 bytes follow. The size is
    // compared with the bytes that remain, so that a huge length cannot overflow the sum.
    const std::uint64_t size = static_cast<std::uint64_t>(length) * (type == kBignum ? 2 : 1);
    return size <= bytes.size() - at ? at + size : kNoEnd;
}

}  // namespace

// Fills an index from what the walk reports (see marshal::NoRecorder).
class MarshalIndexBuilder {
  public:
    MarshalIndexBuilder(MarshalIndex& index, ByteView bytes) : index_(index) {
        index_.bytes_ = bytes;
    }

    // Notes how full the shared tables are, so that the dump's symbols, objects and links become
    // one slice of each; DumpEnds takes the counts from the same tables, so dumps must not nest.
    void DumpBegins(std::size_t offset) {
        MarshalIndex::Dump dump;
        dump.begin = Offset(offset);
        dump.firstSymbol = Offset(index_.symbols_.size());
        dump.firstObject = Offset(index_.objects_.size());
        dump.firstLink = Offset(index_.links_.size());
        index_.dumps_.push_back(dump);
    }
    void DumpEnds(std::size_t end) {
        MarshalIndex::Dump& dump = index_.dumps_.back();
        dump.end = Offset(end);
        dump.symbolCount = Offset(index_.symbols_.size()) - dump.firstSymbol;
        dump.objectCount = Offset(index_.objects_.size()) - dump.firstObject;
        dump.linkCount = Offset(index_.links_.size()) - dump.firstLink;
    }
    void SymbolRead(std::size_t offset) { index_.symbols_.push_back(Offset(offset)); }
    void ObjectRead(std::size_t start) { index_.objects_.push_back({Offset(start)}); }
    void ObjectLinkRead(std::size_t offset) { index_.links_.push_back(Offset(offset)); }
    void SymbolLinkRead(std::size_t) {}
    // The span is added before anything inside the value is, which keeps the spans ordered by
    // their begins. Its place is the token that ValueEnds or NameEnds gets back; until then the
    // end is 0.
    std::size_t ValueBegins(std::size_t start) {
        index_.spans_.push_back({Offset(start), 0});
        return index_.spans_.size() - 1;
    }
    // Takes a short value's span out again. The spans of the values around it stand in front of
    // it, so their tokens stay right after the erase.
    void ValueEnds(std::size_t token, std::size_t end) {
        // Inside a short value only names behind 'I' were kept, so few spans follow its own.
        std::vector<MarshalIndex::Span>& spans = index_.spans_;
        if (end - spans[token].begin <= MarshalIndex::kShortValue) {
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(token));
        } else {
            spans[token].end = Offset(end);
        }
    }
    // A name keeps its span whatever its length: ShortEnd asks for it when several 'I' stand in
    // front of the name.
    void NameEnds(std::size_t token, std::size_t end) { index_.spans_[token].end = Offset(end); }
    void ValueRead(std::size_t start, std::size_t end) {
        if (end - start > MarshalIndex::kShortValue) {
            index_.spans_.push_back({Offset(start), Offset(end)});
        }
    }
    // Marks a place in a long list so that SkipBefore can start there. The count runs down and
    // takes a key and its value as two: a '}' hash with 3 pairs left has 7 values left, its
    // default among them, and 6 of them belong to pairs.
    void ElementBegins(std::size_t list, std::uint64_t left, std::size_t at) {
        // a hash's marks stand at its pairs' keys, none at its default
        const std::uint64_t pairValues = left - (index_.bytes_[list] == marshal::kHashWithDefault);
        if (pairValues == 0 || pairValues % MarshalIndex::kMarkEvery != 0) return;
        index_.marks_.push_back({Offset(list), Offset(at), Offset(left)});
    }

  private:
    // The index is made only for bytes whose offsets fit.
    static std::uint32_t Offset(std::size_t offset) { return static_cast<std::uint32_t>(offset); }

    MarshalIndex& index_;
};

IndexedStructure IndexMarshalStructure(ByteView bytes, std::size_t deepest) {
    IndexedStructure result;
    // Offsets are kept in 32 bits. Larger bytes are checked but get no index, so a good check does
    // not prove that there is one.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        result.check = CheckMarshalStructure(bytes);
        return result;
    }
    MarshalIndex index;
    MarshalIndexBuilder builder(index, bytes);
    result.check = marshal::DumpWalker(bytes, builder, deepest).Run();
    // A walk that failed leaves half-filled tables, which are dropped here.
    if (result.check.ok) result.index = std::move(index);
    return result;
}

std::optional<MarshalIndex> MarshalIndex::Edited(ByteView edited,
                                                 const ChangedRange& changed) const {
    const std::optional<ScalarEdit> edit = ScalarEditOf(changed);
    return edit ? Edited(edited, *edit) : std::nullopt;
}

// Looks at the old bytes and the range alone; whether the new bytes fit is found out in Edited. No
// value means that the edit has to be indexed by a new walk.
std::optional<MarshalIndex::ScalarEdit> MarshalIndex::ScalarEditOf(
    const ChangedRange& changed) const {
    const std::size_t changedEnd = changed.at + changed.removed;
    const auto delta =
        static_cast<std::int64_t>(changed.added) - static_cast<std::int64_t>(changed.removed);
    // A negative delta wraps around in the unsigned sum and still gives the new size. The limit
    // keeps the moved offsets within 32 bits.
    if (bytes_.size() + delta > UINT32_MAX) return std::nullopt;
    // The change must lie in one dump, behind its two version bytes.
    const auto dump = std::find_if(dumps_.begin(), dumps_.end(), [&](const Dump& candidate) {
        return candidate.begin + 2 <= changed.at && changedEnd <= candidate.end;
    });
    if (dump == dumps_.end()) return std::nullopt;

    // Down from the dump's value to the values the change lies in: one number or string, or
    // integers side by side (members swapped). A value crossing kShortValue bytes would gain or
    // lose its recorded end: that edit is indexed whole.
    const auto crossesShort = [&](std::size_t begin, std::size_t end) {
        const std::uint64_t before = end - begin;
        return (before > kShortValue) != (before + delta > kShortValue);
    };
    std::vector<std::size_t> run;  // the type bytes of those values
    MarshalNode node = dump->Root();
    std::size_t nodeEnd = dump->end;
    while (run.empty()) {
        const std::size_t type = TypeOffset(node);
        // The value is measured both with its wrappers and from its type byte, as either start may
        // have a recorded end. A change that reaches the type byte could make it another kind of
        // value.
        if (crossesShort(node.offset, nodeEnd) || crossesShort(type, nodeEnd) ||
            type >= changed.at) {
            return std::nullopt;
        }
        if (ScalarEnd(bytes_, type) != kNoEnd) {
            run.push_back(type);
            break;
        }
        // the child (a pair's key or its value) that holds the change, or those it overlaps
        ChildReader reader = Children(node);
        // Children that end at or before the change are passed over, with the help of the marks in
        // a long list.
        reader.SkipBefore(changed.at);
        std::optional<std::pair<MarshalNode, std::size_t>> inner;
        MarshalChild child;
        // A child that holds the whole change is entered next; one that it merely overlaps joins
        // the run. In 04 08 5B 07 69 06 69 07 a swap of the two integers changes the bytes 5 to 7:
        // neither child holds them, so the run becomes 4 and 6.
        const auto consider = [&](MarshalNode value, std::size_t end) {
            if (run.empty() && value.offset <= changed.at && changedEnd <= end) {
                inner = {value, end};
            } else if (end > changed.at && value.offset < changedEnd) {
                run.push_back(value.offset);
            }
        };
        while (!inner && reader.Next(child)) {
            if (child.key) consider(*child.key, child.value.offset);
            if (!inner) consider(child.value, reader.End());
            if (reader.End() >= changedEnd) break;
        }
        if (inner) {
            std::tie(node, nodeEnd) = *inner;
            continue;
        }
        // No child was touched: the change lies in the value's own bytes, such as an array's
        // count, and may alter how many children there are.
        if (run.empty()) return std::nullopt;
        for (std::size_t n = 0; n < run.size(); ++n) {
            if (bytes_[run[n]] != kFixnum || (n > 0 && run[n] != ScalarEnd(bytes_, run[n - 1]))) {
                return std::nullopt;  // not integers side by side
            }
        }
    }

    // The end is one past the last value of the run in the old bytes. The types go along so that
    // Edited can compare them with the new bytes.
    ScalarEdit edit{bytes_.size() + delta, delta, {}, {}, ScalarEnd(bytes_, run.back())};
    if (changedEnd > edit.end) return std::nullopt;
    for (const std::size_t type : run) {
        edit.run.push_back(static_cast<std::uint32_t>(type));
        edit.types.push_back(bytes_[type]);
    }
    return edit;
}

// Needs nothing from the old bytes, since the edit carries what was read from them: they may have
// been overwritten in place by now. This index stays as it is; the result is a moved copy.
std::optional<MarshalIndex> MarshalIndex::Edited(ByteView edited, const ScalarEdit& edit) const {
    const std::vector<std::uint32_t>& run = edit.run;
    const std::int64_t delta = edit.delta;
    const std::size_t end = edit.end;
    if (edited.size() != edit.size) return std::nullopt;
    // The edited bytes hold values of the same types there, ending where the unchanged bytes
    // resume.
    std::vector<std::uint32_t> starts;  // where each begins in `edited`
    std::size_t at = run.front();
    for (std::size_t n = 0; n < run.size(); ++n) {
        if (at >= edited.size() || edited[at] != edit.types[n]) return std::nullopt;
        starts.push_back(static_cast<std::uint32_t>(at));
        if ((at = ScalarEnd(edited, at)) == kNoEnd) return std::nullopt;
    }
    // With the integer 69 06 at offset 4 changed to 69 01 C8, the old end is 6 and the delta 1, so
    // the new value has to end at 7. Otherwise the bytes behind it would be read from a wrong
    // place.
    if (at != end + delta) return std::nullopt;

    MarshalIndex index = *this;
    index.bytes_ = edited;
    // An offset equal to the end counts as behind the run, so the ends of the values around it
    // move too. Offsets up to the run's first type byte stay.
    const auto move = [&](std::uint32_t& offset) {
        if (offset >= end) {
            offset = static_cast<std::uint32_t>(offset + delta);
        } else if (offset > run.front()) {  // an element's mark among the integers
            // If integers of 2 and 3 bytes at 10 and 12 are swapped, the second now begins at 13,
            // and a mark at 12 moves there although the delta is 0.
            offset = starts[std::find(run.begin(), run.end(), offset) - run.begin()];
        }
    };
    // Only offsets are moved: the edit adds and removes no value, so the counts in the dumps and
    // the values left in the marks still hold.
    for (Dump& each : index.dumps_) {
        move(each.begin);
        move(each.end);
    }
    for (std::uint32_t& symbol : index.symbols_) move(symbol);
    for (MarshalNode& object : index.objects_) move(object.offset);
    for (std::uint32_t& link : index.links_) move(link);
    for (Span& span : index.spans_) {
        move(span.begin);
        move(span.end);
    }
    for (Mark& mark : index.marks_) {
        move(mark.list);
        move(mark.at);
    }
    return index;
}

// The place in this slice is the number an object link of the same dump uses, counted from 0;
// Symbols gives the same for symbol links.
std::span<const MarshalNode> MarshalIndex::Objects(const Dump& dump) const {
    return std::span(objects_).subspan(dump.firstObject, dump.objectCount);
}

std::span<const std::uint32_t> MarshalIndex::Symbols(const Dump& dump) const {
    return std::span(symbols_).subspan(dump.firstSymbol, dump.symbolCount);
}

std::span<const std::uint32_t> MarshalIndex::ObjectLinks(const Dump& dump) const {
    return std::span(links_).subspan(dump.firstLink, dump.linkCount);
}

// The index keeps no symbol links, as the builder passes over them, so every call walks the whole
// dump again.
MarshalIndex::SymbolUses MarshalIndex::SymbolUsesOf(const Dump& dump) const {
    struct Recorder : marshal::NoRecorder {
        ByteView bytes;
        std::uint32_t begin = 0;
        std::size_t lastValue = 0;  // where the last value that holds others began
        SymbolUses uses;

        std::size_t ValueBegins(std::size_t start) {
            // One past the start: for an 'I' at 10 this is 11, where the ':' of a symbol right
            // behind it stands.
            lastValue = start + 1;
            return 0;
        }
        void SymbolRead(std::size_t at) {
            // an 'I' in front begins a value just before the ':'
            if (lastValue == at && bytes[at - 1] == marshal::kInstanceVariables) {
                uses.withVariables.push_back(begin + static_cast<std::uint32_t>(at));
            }
        }
        void SymbolLinkRead(std::size_t at) {
            uses.links.push_back(begin + static_cast<std::uint32_t>(at));
        }
    } recorder;
    // The walk sees the dump as bytes of its own, starting at 0; the recorder adds the dump's
    // begin to what it stores.
    recorder.bytes = bytes_.subspan(dump.begin, dump.end - dump.begin);
    recorder.begin = dump.begin;
    // the dump passed this walk when the index was made
    marshal::DumpWalker(recorder.bytes, recorder).Run();
    return std::move(recorder.uses);
}

bool MarshalIndex::HasVariableList(MarshalNode node) const {
    if (node.offset < bytes_.size() && bytes_[node.offset] == marshal::kInstanceVariables) {
        return true;
    }
    // The first byte is not an 'I', but one may still stand behind a 'C' or an 'e'.
    Wrappers wrappers;
    SkipWrappers(node.offset, &wrappers);
    return wrappers.variableLists > 0;
}

// Starts with a fresh hint and so may search all the spans. To go through neighbouring values, a
// ChildReader is cheaper, as it keeps its hint.
std::size_t MarshalIndex::End(MarshalNode node) const {
    std::size_t hint = 0;
    return EndOf(node.offset, hint);
}

// Counts the bytes behind the type byte: 2 for 69 01 C8. Other types give 0.
int MarshalIndex::IntegerLength(MarshalNode node) const {
    const std::size_t at = TypeOffset(node);
    if (at >= bytes_.size() || bytes_[at] != marshal::kFixnum) return 0;
    std::size_t end = at + 1;
    std::int64_t value = 0;
    marshal::ReadLong(bytes_, end, value);
    return static_cast<int>(end - at - 1);
}

// Gives the bytes behind the length, without a regexp's options. The result is a view into the
// indexed bytes; it is empty for other types and broken lengths, but also for an empty string.
ByteView MarshalIndex::Payload(MarshalNode node) const {
    std::size_t at = TypeOffset(node);
    if (at >= bytes_.size()) return {};
    switch (bytes_[at++]) {
        case marshal::kString:
        case marshal::kFloat:
        case marshal::kSymbol:
        case marshal::kRegexp:
        case marshal::kOldModule:
        case marshal::kClass:
        case marshal::kModule:
            break;
        case marshal::kUserDefined: {
            std::size_t hint = 0;
            at = EndOf(at, hint);  // past the class name
            break;
        }
        default:
            return {};
    }
    std::int64_t length = 0;
    if (!marshal::ReadLong(bytes_, at, length) || length < 0 ||
        static_cast<std::uint64_t>(length) > bytes_.size() - at) {
        return {};
    }
    return bytes_.subspan(at, static_cast<std::size_t>(length));
}

// A link is looked up among the symbols of its own dump, as the numbers start again in each one:
// 3B 00 names the first symbol and 3B 06 the second. A number outside the table gives an empty
// name.
ByteView MarshalIndex::SymbolName(MarshalNode node) const {
    std::size_t at = TypeOffset(node);
    if (at >= bytes_.size()) return {};
    if (bytes_[at] == marshal::kSymbol) return Payload({static_cast<std::uint32_t>(at)});
    if (bytes_[at] != marshal::kSymbolLink) return {};
    std::int64_t link = 0;
    if (!marshal::ReadLong(bytes_, ++at, link)) return {};
    const Dump& dump = DumpOf(node.offset);
    if (link < 0 || static_cast<std::uint64_t>(link) >= dump.symbolCount) return {};
    return Payload({symbols_[dump.firstSymbol + static_cast<std::size_t>(link)]});
}

// These types have their class's symbol right behind the type byte. Other values, such as arrays
// and strings, have a name only from a 'C' in front; of several, SkipWrappers keeps the innermost.
ByteView MarshalIndex::ClassName(MarshalNode node) const {
    Wrappers wrappers;
    const std::size_t at = SkipWrappers(node.offset, &wrappers);
    if (at >= bytes_.size()) return {};
    switch (bytes_[at]) {
        case marshal::kObject:
        case marshal::kStruct:
        case marshal::kUserDefined:
        case marshal::kUserMarshal:
        case marshal::kData:
            return SymbolName({static_cast<std::uint32_t>(at + 1)});
        default:
            return wrappers.userClass ? SymbolName(*wrappers.userClass) : ByteView{};
    }
}

// The number counts the objects of the link's own dump in the order the walk reported them: 40 06
// is number 1, the second object.
std::optional<MarshalNode> MarshalIndex::LinkTarget(MarshalNode node) const {
    std::size_t at = TypeOffset(node);
    if (at >= bytes_.size() || bytes_[at] != marshal::kObjectLink) return std::nullopt;
    std::int64_t link = 0;
    if (!marshal::ReadLong(bytes_, ++at, link)) return std::nullopt;
    const Dump& dump = DumpOf(node.offset);
    if (link < 0 || static_cast<std::uint64_t>(link) >= dump.objectCount) return std::nullopt;
    return objects_[dump.firstObject + static_cast<std::size_t>(link)];
}

// Counts what the tables have reserved, not just what they use; the image's bytes are not
// included.
std::size_t MarshalIndex::MemoryBytes() const {
    return dumps_.capacity() * sizeof(Dump) + symbols_.capacity() * sizeof(std::uint32_t) +
           objects_.capacity() * sizeof(MarshalNode) + links_.capacity() * sizeof(std::uint32_t) +
           spans_.capacity() * sizeof(Span) + marks_.capacity() * sizeof(Mark);
}

// Needs at least one dump. An offset in front of the first one is given to the first; DumpHolding
// is the strict form.
const MarshalIndex::Dump& MarshalIndex::DumpOf(std::size_t offset) const {
    // The last dump that begins at or before the offset; every node lies in a dump.
    const auto after =
        std::upper_bound(dumps_.begin(), dumps_.end(), offset,
                         [](std::size_t value, const Dump& dump) { return value < dump.begin; });
    return after == dumps_.begin() ? *after : *(after - 1);
}

// Gives the offset of the type byte behind any 'I', 'C' and 'e'. An 'I' is one byte here, because
// its variables stand behind the value; it is counted so that a reader knows how many lists
// follow.
std::size_t MarshalIndex::SkipWrappers(std::size_t offset, Wrappers* wrappers) const {
    std::size_t hint = 0;
    while (offset < bytes_.size()) {
        switch (bytes_[offset]) {
            case marshal::kInstanceVariables:
                if (wrappers != nullptr) ++wrappers->variableLists;
                ++offset;
                break;
            case marshal::kUserClass:
                if (wrappers != nullptr) {
                    wrappers->userClass = MarshalNode{static_cast<std::uint32_t>(offset + 1)};
                }
                offset = EndOf(offset + 1, hint);
                break;
            case marshal::kExtended:
                offset = EndOf(offset + 1, hint);  // past the module's name
                break;
            default:
                return offset;
        }
    }
    return offset;
}

// Tries the cheap ways first: most values end where their own bytes say, without a search. The
// hint must come from an earlier place in the bytes, or be 0, since it never moves back.
std::size_t MarshalIndex::EndOf(std::size_t offset, std::size_t& hint) const {
    if (const std::size_t end = QuickEnd(bytes_, offset); end != kNoEnd) return end;
    if (offset >= bytes_.size()) return bytes_.size();
    if (bytes_[offset] == marshal::kUserDefined) {
        std::size_t at = EndOf(offset + 1, hint);  // past the class name
        std::int64_t length = 0;
        marshal::ReadLong(bytes_, at, length);
        return std::min(at + static_cast<std::size_t>(length), bytes_.size());
    }
    // Long values have a recorded end, so the scan in ShortEnd is left with those of at most
    // kShortValue bytes.
    if (const std::size_t end = RecordedEnd(offset, hint); end != kNoEnd) return end;
    if (const std::size_t end = ShortEnd(offset, hint); end != kNoEnd) return end;
    // not the start of a value the walk saw: read child by child
    ChildReader reader(*this, MarshalNode{static_cast<std::uint32_t>(offset)}, hint);
    for (MarshalChild child; reader.Next(child);) {
    }
    // The reader's hint has passed the spans inside this value, so the caller's next search starts
    // behind them.
    hint = reader.hint_;
    return reader.pos_;
}

// Reads without recursion for nested lists. In 49 5B 06 69 06 06 3B 00 54 the 'I' waits for 0, the
// array leaves one value pending and the integer none; then the one variable adds two, its name
// and its value, and the end is 9.
std::size_t MarshalIndex::ShortEnd(std::size_t offset, std::size_t& hint) const {
    // `pending` counts the values still to read; each 'I' waits for the count at which the value
    // behind it is read, then reads its variables.
    std::array<std::uint64_t, kShortValue> waiting;
    std::size_t waitingCount = 0;
    std::uint64_t pending = 1;
    std::size_t at = offset;
    const auto count = [&] {
        std::int64_t value = 0;
        marshal::ReadLong(bytes_, at, value);
        return value > 0 ? static_cast<std::uint64_t>(value) : 0;
    };
    while (pending > 0) {
        if (at >= bytes_.size()) return bytes_.size();
        switch (bytes_[at]) {
            case marshal::kInstanceVariables:
                // A name behind several 'I' reads one list, not one for each: the walk kept
                // its end.
                if (at + 1 < bytes_.size() && bytes_[at + 1] == marshal::kInstanceVariables) {
                    if (const std::size_t name = RecordedEnd(at, hint); name != kNoEnd) {
                        at = name;
                        --pending;
                        break;
                    }
                }
                // Every waiting 'I' took a byte, so more of them than this cannot stand in a short
                // value; EndOf then reads it child by child.
                if (waitingCount == waiting.size()) return kNoEnd;
                waiting[waitingCount++] = pending - 1;
                ++at;
                continue;
            case marshal::kExtended:
            case marshal::kUserClass:
                // The wrapper and the value behind it are one value, so the number pending stays.
                at = EndOf(at + 1, hint);  // the module's or class's name, then the value
                continue;
            case marshal::kArray:
                ++at;
                // The array itself is done and its elements are still to come. With a count of 0
                // the unsigned sum wraps around and takes one off.
                pending += count() - 1;
                break;
            case marshal::kHash:
                ++at;
                pending += 2 * count() - 1;
                break;
            case marshal::kHashWithDefault:
                ++at;
                // Two values for each pair and one for the default, less the hash itself.
                pending += 2 * count();
                break;
            case marshal::kObject:
            case marshal::kStruct:
                at = EndOf(at + 1, hint);  // the class's name
                pending += 2 * count() - 1;
                break;
            case marshal::kUserMarshal:
            case marshal::kData:
                at = EndOf(at + 1, hint);  // the class's name, then the one value it holds
                break;
            default:
                const std::size_t plain = PlainEnd(bytes_, at);
                // Among Marshal's types only a 'u' value gets here without a plain end; EndOf
                // reads its class name and its bytes.
                at = plain != kNoEnd ? plain : EndOf(at, hint);
                --pending;
        }
        // A loop, because several 'I' can wait for the same count. The innermost list comes first
        // in the bytes; if it is empty, the next one follows at once.
        while (waitingCount > 0 && waiting[waitingCount - 1] == pending) {
            --waitingCount;
            pending += 2 * count();
        }
    }
    return at;
}

// The hint is the first span that may still matter. Offsets must be asked for in rising order with
// one hint: a span it has passed is not found again.
std::size_t MarshalIndex::RecordedEnd(std::size_t offset, std::size_t& hint) const {
    if (hint < spans_.size() && spans_[hint].begin < offset) {
        hint = static_cast<std::size_t>(
            std::lower_bound(
                spans_.begin() + static_cast<std::ptrdiff_t>(hint), spans_.end(), offset,
                [](const Span& span, std::size_t value) { return span.begin < value; }) -
            spans_.begin());
    }
    // Moving on by one leaves the hint at the spans inside this value, if it has any.
    if (hint < spans_.size() && spans_[hint].begin == offset) return spans_[hint++].end;
    return kNoEnd;
}

// Reads the value's head and stops at its first child. A value without children stops behind its
// own bytes, where the variables of an 'I' would follow.
MarshalIndex::ChildReader::ChildReader(const MarshalIndex& index, MarshalNode node,
                                       std::size_t hint)
    : index_(&index), hint_(hint) {
    const ByteView bytes = index.bytes_;
    // the spans inside the node follow its own
    const std::size_t recorded = index.RecordedEnd(node.offset, hint_);
    Wrappers wrappers;
    std::size_t at = index.SkipWrappers(node.offset, &wrappers);
    variableLists_ = wrappers.variableLists;
    pos_ = at;
    if (at >= bytes.size()) return;
    const std::uint8_t type = bytes[at++];
    std::int64_t count = 0;
    switch (type) {
        case marshal::kArray:
            // The offset of the type byte is what the marks name their list by.
            list_ = static_cast<std::uint32_t>(at - 1);
            marshal::ReadLong(bytes, at, count);
            break;
        case marshal::kHashWithDefault:
            // The default is not part of the count; NextList gives it out after the last pair.
            defaultValue_ = true;
            [[fallthrough]];
        case marshal::kHash:
            list_ = static_cast<std::uint32_t>(at - 1);
            marshal::ReadLong(bytes, at, count);
            keyed_ = true;
            break;
        case marshal::kObject:
        case marshal::kStruct:
            at = index.EndOf(at, hint_);  // past the class name
            marshal::ReadLong(bytes, at, count);
            keyed_ = true;
            break;
        case marshal::kUserMarshal:
        case marshal::kData:
            at = index.EndOf(at, hint_);
            count = 1;
            break;
        case marshal::kSymbol:
        case marshal::kSymbolLink:
            // A symbol's variables are passed over and not given out as children.
            listVariables_ = false;
            if (recorded != kNoEnd) {  // a name: one list, however many 'I' stand in front
                variableLists_ = 0;
                at = recorded;
                break;
            }
            [[fallthrough]];
        default:  // the value's own bytes hold no values
            at = index.EndOf(at - 1, hint_);
            break;
    }
    // Counts pairs when the reader is keyed and single values otherwise, so a hash of 3 pairs
    // starts at 3 although its marks count 6 values.
    left_ = count > 0 ? static_cast<std::uint64_t>(count) : 0;
    pos_ = at;
}

// Goes on when a list is used up, in the order of the bytes: a hash's default first, then one list
// of variables for every 'I', the innermost first. When it answers false, the position is one past
// the whole value, which EndOf relies on.
bool MarshalIndex::ChildReader::NextList(MarshalChild& child) {
    list_ = kNoList;  // the array's or hash's own elements are read
    for (;;) {
        if (left_ > 0) {
            // a symbol's variables, passed over
            --left_;
            Take();
            Take();
            continue;
        }
        if (defaultValue_) {
            defaultValue_ = false;
            // The default stands alone, without a key.
            keyed_ = false;
            left_ = 1;
            return Next(child);
        }
        if (variableLists_ == 0) return false;
        --variableLists_;
        std::int64_t count = 0;
        marshal::ReadLong(index_->bytes_, pos_, count);
        left_ = count > 0 ? static_cast<std::uint64_t>(count) : 0;
        keyed_ = true;
        // An empty list gives no child, so the loop tries the next one.
        if (left_ > 0 && listVariables_) return Next(child);
    }
}

// Passes over children of the current list that end at or before the offset and answers how many,
// a pair counting as one. It does not go on into a later list.
std::uint64_t MarshalIndex::ChildReader::SkipBefore(std::size_t offset) {
    if (left_ == 0 || !listVariables_ || offset <= pos_) return 0;
    const std::uint64_t before = left_;
    if (list_ != kNoList) {
        // The last mark of this list at or before `offset`. Marks of lists inside the children
        // stand between this list's own; when there are too many of them, the list is read child
        // by child from where the reader stands.
        constexpr int kMostPassed = 4 * static_cast<int>(kMarkEvery);
        const std::vector<Mark>& marks = index_->marks_;
        auto mark = std::upper_bound(
            marks.begin(), marks.end(), offset,
            [](std::size_t value, const Mark& candidate) { return value < candidate.at; });
        for (int passed = 0; mark != marks.begin() && passed < kMostPassed; ++passed) {
            --mark;
            // Marks at or before the reader would take it back or gain nothing.
            if (mark->at <= pos_) break;
            if (mark->list != list_) continue;
            pos_ = mark->at;
            // Marks count values, the reader counts pairs: with 2 pairs and a default left the
            // mark says 5, and (5 - 1) / 2 gives 2. The hint may stay behind, as RecordedEnd
            // searches forward from it.
            left_ = keyed_ ? (mark->valuesLeft - (defaultValue_ ? 1 : 0)) / 2 : mark->valuesLeft;
            break;
        }
    }
    while (left_ > 0) {
        // the hint moves on only with the reader: the child it stops at is read next
        std::size_t hint = hint_;
        std::size_t end = index_->EndOf(pos_, hint);
        if (keyed_) end = index_->EndOf(end, hint);
        // A child that ends exactly at the offset is passed, since that byte belongs to what
        // follows.
        if (end > offset) break;
        pos_ = end;
        hint_ = hint;
        --left_;
    }
    return before - left_;
}

// Unlike DumpOf, gives null for an offset in front of the first dump, behind a dump's end or when
// there are no dumps. The pointer leads into this index's own table and lasts no longer than that.
const MarshalIndex::Dump* MarshalIndex::DumpHolding(std::size_t offset) const {
    const auto after =
        std::upper_bound(dumps_.begin(), dumps_.end(), offset,
                         [](std::size_t at, const Dump& dump) { return at < dump.begin; });
    if (after == dumps_.begin() || offset >= (after - 1)->end) return nullptr;
    return &*(after - 1);
}

}  // namespace tessaric
