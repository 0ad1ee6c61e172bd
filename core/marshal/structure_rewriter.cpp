#include "marshal/structure_rewriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

const RewriteFailure kMismatch{RewriteFailure::Kind::kMismatch, 0};

// Ruby keeps a float of moderate exponent, and +0.0, in the value itself (a flonum): equal
// flonums are one object, so Marshal.dump writes every one after the first as a link to it.
bool IsFlonum(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (bits == 0) return true;
    const auto top = (bits >> 60) & 7;
    return bits != 0x3000000000000000ULL && (top == 3 || top == 4);
}

// A float as Marshal.load reads its text ("nan", "inf", "-inf" or a decimal number; older
// writers put mantissa bytes after a zero byte, which a double read back from the text does not
// need).
double StoredFloat(ByteView payload) {
    std::string_view text = AsText(payload);
    text = text.substr(0, text.find('\0'));
    if (text == "nan") return std::nan("");
    if (text == "inf") return HUGE_VAL;
    if (text == "-inf") return -HUGE_VAL;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Room for an added entry of two integers in their longest forms, at once.
constexpr std::size_t kRenderedEntry = 16;

// An integer as Ruby's Marshal.dump writes it, after `bytes`: a Fixnum within kMarshalIntegerMin ..
// kMarshalIntegerMax, a Bignum beyond ('l', the sign, two 16-bit words, the magnitude's four
// bytes from the lowest).
void AppendInteger(SmallBytes& bytes, std::int32_t value) {
    const bool fixnum = value >= kMarshalIntegerMin && value <= kMarshalIntegerMax;
    bytes.push_back(fixnum ? kFixnum : kBignum);
    if (fixnum) return AppendMarshalInteger(bytes, value);
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(value < 0 ? '-' : '+'));
    AppendMarshalInteger(bytes, 2);  // two 16-bit words
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(magnitude >> shift));
    }
}

bool IsBignum(const StructureValue& value) {
    const auto* integer = std::get_if<std::int32_t>(&value);
    return integer != nullptr && (*integer < kMarshalIntegerMin || *integer > kMarshalIntegerMax);
}

SmallBytes CountedBytes(std::uint8_t type, std::string_view text) {
    SmallBytes bytes{type};
    bytes.append(MarshalIntegerBytes(static_cast<std::int32_t>(text.size())));
    bytes.append(AsBytes(text));
    return bytes;
}

// Where an added element or entry goes when it goes at the end: after the last element, before
// a hash's default value and the variables of an 'I' in front.
std::uint32_t ElementsEnd(const MarshalIndex& index, MarshalNode collection) {
    const ByteView bytes = index.Bytes();
    const std::size_t at = index.TypeOffset(collection);
    if (!index.HasVariableList(collection) && bytes[at] != kHashWithDefault) {
        return static_cast<std::uint32_t>(index.End(collection));
    }
    std::size_t end = 0;
    std::int64_t count = LongAfter(bytes, at, &end);
    MarshalIndex::ChildReader reader = index.Children(collection);
    for (; count > 0; --count) {
        const std::optional<MarshalChild> child = reader.Next();
        if (!child) break;
        end = index.End(child->value);
    }
    return static_cast<std::uint32_t>(end);
}

// Elements and entries added one after the other at one place: the edits' adds [first,
// first + count), with what the dump's rewriting asks of them, read from the adds once.
struct Insertion {
    std::uint32_t at = 0;
    // At one place: what goes at the end of a collection that ends there comes first, the
    // innermost collection first; then what goes in front of the element that begins there;
    // each in the order the adds were made.
    std::uint32_t nesting = 0;  // for adds at the end: ~ the collection's offset
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool inFront = false;
    std::uint32_t strings = 0;  // the adds' keys' and values'
    std::uint32_t objects = 0;  // their strings and Bignums, which Marshal.load registers

    auto Order() const { return std::tie(at, inFront, nesting, first); }
};

// Places the edits' `order`th add at `at`: it joins the last insertion when it follows that
// one's adds at the same place.
void Place(std::vector<Insertion>& insertions, const ElementAdd& add, std::uint32_t at,
           std::uint32_t order) {
    const bool inFront = add.before.has_value();
    const std::uint32_t nesting = inFront ? 0u : ~add.collection.offset;
    if (insertions.empty() || insertions.back().at != at || insertions.back().inFront != inFront ||
        insertions.back().nesting != nesting ||
        insertions.back().first + insertions.back().count != order) {
        insertions.push_back({at, nesting, order, 0, inFront, 0, 0});
    }
    Insertion& insertion = insertions.back();
    const auto isString = [](const StructureValue& v) {
        return std::holds_alternative<std::string>(v);
    };
    const int strings = (add.key && isString(*add.key) ? 1 : 0) + (isString(add.value) ? 1 : 0);
    const int bignums = (add.key && IsBignum(*add.key) ? 1 : 0) + (IsBignum(add.value) ? 1 : 0);
    ++insertion.count;
    insertion.strings += static_cast<std::uint32_t>(strings);
    insertion.objects += static_cast<std::uint32_t>(strings + bignums);
}

// Everything one dump's edits do before its bytes are written.
struct DumpWork {
    std::vector<Splice> splices;
    std::vector<Insertion> insertions;
    std::vector<Range> removals;
    std::map<std::uint32_t, double> floats;        // a float's node, its new value
    std::map<std::uint32_t, std::int64_t> counts;  // a collection's node, its elements' change
};

// Renumbers one dump's links around its adds, removals and floats, and renders what they write.
class DumpRewriter {
  public:
    DumpRewriter(const MarshalIndex& index, const MarshalIndex::Dump& dump,
                 std::span<const ElementAdd> adds, DumpWork& work)
        : index_(index),
          bytes_(index.Bytes()),
          dump_(dump),
          adds_(adds),
          work_(work),
          objects_(index.Objects(dump)),
          links_(index.ObjectLinks(dump)) {}

    RewriteFailure Run(std::vector<Splice>& out) {
        std::sort(work_.removals.begin(), work_.removals.end(),
                  [](Range a, Range b) { return a.begin < b.begin; });
        const auto placed = [](const Insertion& a, const Insertion& b) {
            return a.Order() < b.Order();
        };
        // adds made one after the other at one place come in order already
        if (!std::is_sorted(work_.insertions.begin(), work_.insertions.end(), placed)) {
            std::sort(work_.insertions.begin(), work_.insertions.end(), placed);
        }
        for (std::size_t i = 1; i < work_.removals.size(); ++i) {
            if (work_.removals[i].begin < work_.removals[i - 1].end) return kMismatch;
        }
        for (const Insertion& insertion : work_.insertions) {
            if (InsideRemoval(insertion.at, true)) return kMismatch;
            if (insertion.objects != 0) objectShifts_.emplace_back(insertion.at, insertion.objects);
        }
        for (const auto& [node, value] : work_.floats) {
            if (InsideRemoval(node, false)) return kMismatch;
        }
        for (const auto& [node, change] : work_.counts) {
            if (InsideRemoval(node, false)) return kMismatch;
        }
        bool floatsMove = !work_.floats.empty();
        for (const Range& removal : work_.removals) {
            // links that go with another removed value do not count
            for (auto link = LinkInto(index_, dump_, removal, true, 0); link;
                 link = LinkInto(index_, dump_, removal, true, *link + 1)) {
                if (InsideRemoval(*link, false)) continue;
                if (bytes_[objects_[static_cast<std::size_t>(LongAfter(bytes_, *link))].offset] !=
                    kFloat) {
                    return {RewriteFailure::Kind::kReferenced, *link};
                }
                floatsMove = true;
            }
            objectShifts_.emplace_back(
                removal.end, -static_cast<std::int64_t>(Rank(removal.end) - Rank(removal.begin)));
        }
        if (floatsMove) PlaceFloats();
        std::sort(objectShifts_.begin(), objectShifts_.end());
        for (std::size_t i = 1; i < objectShifts_.size(); ++i) {
            objectShifts_[i].second += objectShifts_[i - 1].second;
        }
        RenumberLinks();
        if (RewriteFailure failure = PlaceSymbols(); failure.Failed()) return failure;
        for (Splice& splice : work_.splices) out.push_back(std::move(splice));
        return {};
    }

  private:
    // What a link renders to: an object the loaded bytes hold, or a float that a link became.
    struct Target {
        std::uint32_t rank = 0;
        std::optional<std::uint32_t> newDefinition;  // the offset of the link that became it
    };

    bool InsideRemoval(std::uint32_t offset, bool atBeginIsOutside) const {
        const auto after =
            std::upper_bound(work_.removals.begin(), work_.removals.end(), offset,
                             [](std::uint32_t value, Range range) { return value < range.begin; });
        if (after == work_.removals.begin()) return false;
        const Range& range = *(after - 1);
        return range.Holds(offset) && !(atBeginIsOutside && offset == range.begin);
    }

    // How many of the dump's objects begin before `offset`: the objects an added value at
    // `offset` comes after (outside a 'u' value, objects register in the order they begin).
    std::uint32_t Rank(std::uint32_t offset) const {
        return static_cast<std::uint32_t>(
            std::partition_point(objects_.begin(), objects_.end(),
                                 [offset](MarshalNode node) { return node.offset < offset; }) -
            objects_.begin());
    }

    // How far the objects that begin at `offset` move in the numbering.
    std::int64_t Shift(std::uint32_t offset) const {
        const auto after = std::upper_bound(
            objectShifts_.begin(), objectShifts_.end(), offset,
            [](std::uint32_t value, const std::pair<std::uint32_t, std::int64_t>& shift) {
                return value < shift.first;
            });
        return after == objectShifts_.begin() ? 0 : (after - 1)->second;
    }

    std::uint32_t NumberOf(const Target& target) const {
        if (target.newDefinition) {
            return static_cast<std::uint32_t>(Rank(*target.newDefinition) +
                                              Shift(*target.newDefinition));
        }
        return static_cast<std::uint32_t>(target.rank + Shift(objects_[target.rank].offset));
    }

    std::uint32_t LinkEnd(std::uint32_t link) const {
        std::size_t end = 0;
        LongAfter(bytes_, link, &end);
        return static_cast<std::uint32_t>(end);
    }

    // The floats of the dump written as Ruby writes the edited objects: the first of equal
    // flonums (or of the uses of one other float object) in full, every later one as a link to it.
    void PlaceFloats() {
        struct Identity {
            bool flonum;
            std::uint64_t key;  // the value's bits, or the object's rank (+2^32 when edited)
            bool operator<(const Identity& other) const {
                return flonum != other.flonum ? flonum : key < other.key;
            }
        };
        const auto identityOf = [](double value, std::uint64_t object) {
            return IsFlonum(value) ? Identity{true, std::bit_cast<std::uint64_t>(value)}
                                   : Identity{false, object};
        };
        // every float and every link to one, in the order of the bytes
        struct Slot {
            std::uint32_t offset;
            std::optional<std::uint32_t> linkTo;  // the rank a link names
        };
        std::vector<Slot> slots;
        std::uint32_t rank = 0;
        for (const MarshalNode node : objects_) {
            if (bytes_[node.offset] == kFloat) slots.push_back({node.offset, std::nullopt});
            ++rank;
        }
        const std::size_t definitions = slots.size();
        for (const std::uint32_t link : links_) {
            const std::int64_t number = LongAfter(bytes_, link);
            if (number < 0 || static_cast<std::uint64_t>(number) >= objects_.size()) continue;
            if (bytes_[objects_[static_cast<std::size_t>(number)].offset] == kFloat) {
                slots.push_back({link, static_cast<std::uint32_t>(number)});
            }
        }
        std::inplace_merge(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(definitions),
                           slots.end(),
                           [](const Slot& a, const Slot& b) { return a.offset < b.offset; });

        std::map<Identity, Target> first;
        for (const Slot& slot : slots) {
            if (InsideRemoval(slot.offset, false)) continue;
            const std::uint32_t object = slot.linkTo ? *slot.linkTo : Rank(slot.offset);
            const double loaded = StoredFloat(index_.Payload(objects_[object]));
            const auto edited = work_.floats.find(slot.offset);
            const bool changed = edited != work_.floats.end();
            const double value = changed ? edited->second : loaded;
            // a changed float is an object of its own
            const Identity identity =
                identityOf(value, changed ? (std::uint64_t{1} << 32) + slot.offset : object);
            if (changed && slot.linkTo) work_.floats.erase(edited);
            const auto seen = first.find(identity);
            if (seen != first.end()) {
                // a link to the first; a float that becomes one no longer counts as an object
                if (!slot.linkTo) objectShifts_.emplace_back(slot.offset + 1, -1);
                const std::uint32_t end =
                    slot.linkTo ? LinkEnd(slot.offset)
                                : static_cast<std::uint32_t>(index_.End({slot.offset}));
                linkSlots_.push_back({slot.offset, end, seen->second});
                if (changed && !slot.linkTo) work_.floats.erase(edited);
                continue;
            }
            if (slot.linkTo) {
                // the first use of the object left: its value in full
                objectShifts_.emplace_back(slot.offset + 1, 1);
                first.emplace(identity, Target{0, slot.offset});
                work_.splices.push_back(
                    {slot.offset, LinkEnd(slot.offset), CountedBytes(kFloat, FloatText(value))});
            } else {
                first.emplace(identity, Target{object, std::nullopt});
            }
        }
        for (const Slot& slot : slots) {
            if (slot.linkTo) floatLinks_.push_back(slot.offset);
        }
    }

    void RenumberLinks() {
        for (const LinkSlot& slot : linkSlots_) {
            work_.splices.push_back(
                {slot.begin, slot.end, TypedIntegerBytes(kObjectLink, NumberOf(slot.target))});
        }
        for (const std::uint32_t link : links_) {
            if (InsideRemoval(link, false) ||
                std::binary_search(floatLinks_.begin(), floatLinks_.end(), link)) {
                continue;
            }
            const std::int64_t number = LongAfter(bytes_, link);
            if (number < 0 || static_cast<std::uint64_t>(number) >= objects_.size()) continue;
            const std::uint32_t renumbered =
                NumberOf(Target{static_cast<std::uint32_t>(number), std::nullopt});
            if (renumbered != number) {
                work_.splices.push_back(
                    {link, LinkEnd(link), TypedIntegerBytes(kObjectLink, renumbered)});
            }
        }
        // the floats that stay written in full take their new text
        for (const auto& [node, value] : work_.floats) {
            const ByteView payload = index_.Payload({node});
            work_.splices.push_back(
                {node, static_cast<std::uint32_t>(payload.data() - bytes_.data() + payload.size()),
                 CountedBytes(kFloat, FloatText(value))});
        }
    }

    // The symbol E, which names a string's encoding: added strings refer to it. Where it is not
    // yet written before an added string, or where a removed value held a symbol's first
    // writing, the symbols that follow are written as Ruby writes them: the first use of each in
    // full, every later one as a link, numbered in order.
    RewriteFailure PlaceSymbols() {
        const std::span<const std::uint32_t> symbols = index_.Symbols(dump_);
        std::optional<std::uint32_t> encoding;
        for (std::uint32_t number = 0; number < symbols.size(); ++number) {
            if (AsText(index_.Payload({symbols[number]})) == "E") {
                encoding = number;
                break;
            }
        }
        // the first place from which the symbols change
        std::optional<std::uint32_t> from;
        for (const Range& removal : work_.removals) {
            if (std::lower_bound(symbols.begin(), symbols.end(), removal.begin) !=
                    std::lower_bound(symbols.begin(), symbols.end(), removal.end) &&
                (!from || removal.begin < *from)) {
                from = removal.begin;
            }
        }
        for (const Insertion& insertion : work_.insertions) {
            if (insertion.strings > 0 && (!encoding || symbols[*encoding] >= insertion.at) &&
                (!from || insertion.at < *from)) {
                from = insertion.at;
            }
        }
        if (!from) {
            // every added string comes after the dump's E: each links to it
            std::uint32_t strings = 0;
            for (const Insertion& insertion : work_.insertions) strings += insertion.strings;
            if (strings > 0) {
                Render(std::vector<SmallBytes>(strings, TypedIntegerBytes(kSymbolLink, *encoding)));
            } else {
                Render({});
            }
            return {};
        }

        // every use of a symbol from there on, an added string's E before what stands there
        struct Use {
            std::uint32_t offset;
            int kind;             // 0 an added string's, 1 a symbol written in full, 2 a link
            std::int64_t symbol;  // the loaded number; -1 for an E the dump lacked
        };
        std::vector<Use> uses;
        const auto firstAfter = std::lower_bound(symbols.begin(), symbols.end(), *from);
        for (auto at = firstAfter; at != symbols.end(); ++at) {
            uses.push_back({*at, 1, at - symbols.begin()});
        }
        const MarshalIndex::SymbolUses loaded = index_.SymbolUsesOf(dump_);
        for (const std::uint32_t link : loaded.links) {
            if (link >= *from) uses.push_back({link, 2, LongAfter(bytes_, link)});
        }
        for (const Insertion& insertion : work_.insertions) {
            for (std::uint32_t n = insertion.strings; n > 0; --n) {
                uses.push_back({insertion.at, 0, encoding ? *encoding : -1});
            }
        }
        std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
        });

        const auto written = static_cast<std::uint32_t>(firstAfter - symbols.begin());
        std::uint32_t count = written;
        std::unordered_map<std::int64_t, std::uint32_t> renumbered;
        const auto numberOf = [&](std::int64_t symbol) -> std::optional<std::uint32_t> {
            if (symbol >= 0 && symbol < written) return static_cast<std::uint32_t>(symbol);
            const auto found = renumbered.find(symbol);
            if (found == renumbered.end()) return std::nullopt;
            return found->second;
        };
        const auto wrapped = [&](std::int64_t symbol) {
            return symbol >= 0 &&
                   std::binary_search(loaded.withVariables.begin(), loaded.withVariables.end(),
                                      symbols[static_cast<std::size_t>(symbol)]);
        };
        // the added strings' uses come in the order they are written
        std::vector<SmallBytes> encodings;
        for (const Use& use : uses) {
            if (use.kind != 0 && InsideRemoval(use.offset, false)) continue;
            if (const std::optional<std::uint32_t> number = numberOf(use.symbol)) {
                if (use.kind == 1) {
                    // written in full after an earlier use: a link (one with variables cannot)
                    if (wrapped(use.symbol)) return {RewriteFailure::Kind::kEncodedSymbol, 0};
                    const ByteView name = index_.Payload({use.offset});
                    work_.splices.push_back(
                        {use.offset,
                         static_cast<std::uint32_t>(name.data() - bytes_.data() + name.size()),
                         TypedIntegerBytes(kSymbolLink, *number)});
                } else if (use.kind == 2) {
                    if (*number != use.symbol) {
                        work_.splices.push_back({use.offset, LinkEnd(use.offset),
                                                 TypedIntegerBytes(kSymbolLink, *number)});
                    }
                } else {
                    encodings.push_back(TypedIntegerBytes(kSymbolLink, *number));
                }
                continue;
            }
            renumbered[use.symbol] = count++;
            if (use.kind == 2) {
                // the first use left: the name in full
                if (wrapped(use.symbol)) return {RewriteFailure::Kind::kEncodedSymbol, 0};
                const std::uint32_t name = symbols[static_cast<std::size_t>(use.symbol)];
                work_.splices.push_back({use.offset, LinkEnd(use.offset),
                                         CountedBytes(kSymbol, AsText(index_.Payload({name})))});
            } else if (use.kind == 0) {
                encodings.push_back(CountedBytes(kSymbol, "E"));
            }
        }
        Render(encodings);
        return {};
    }

    // Everything added, in the order of the places: what goes in at one place is one splice (a
    // splice that replaces nothing is an add's), its room made at once for all of it.
    // `encodings` holds the E of each added string, in the order they are written.
    void Render(std::span<const SmallBytes> encodings) {
        std::size_t next = 0;
        const auto write = [&](SmallBytes& bytes, const StructureValue& value) {
            if (const auto* integer = std::get_if<std::int32_t>(&value)) {
                AppendInteger(bytes, *integer);
            } else if (const auto* text = std::get_if<std::string>(&value)) {
                bytes.push_back(kInstanceVariables);
                bytes.append(CountedBytes(kString, *text));
                bytes.push_back(6);  // one variable: E true, the string is UTF-8
                bytes.append(encodings[next++]);
                bytes.push_back(kTrue);
            } else if (const auto* flag = std::get_if<bool>(&value)) {
                bytes.push_back(*flag ? kTrue : kFalse);
            } else {
                bytes.push_back(kNil);
            }
        };
        const auto end = work_.insertions.end();
        for (auto insertion = work_.insertions.begin(); insertion != end;) {
            const std::uint32_t at = insertion->at;
            const auto placeEnd = std::find_if(
                insertion, end, [at](const Insertion& other) { return other.at != at; });
            std::size_t adds = 0;
            for (auto same = insertion; same != placeEnd; ++same) adds += same->count;
            SmallBytes& bytes = work_.splices.emplace_back(Splice{at, at, {}}).bytes;
            bytes.reserve(adds * kRenderedEntry);
            for (; insertion != placeEnd; ++insertion) {
                for (const ElementAdd& add : adds_.subspan(insertion->first, insertion->count)) {
                    if (add.key) write(bytes, *add.key);
                    write(bytes, add.value);
                }
            }
        }
    }

    struct LinkSlot {
        std::uint32_t begin;
        std::uint32_t end;
        Target target;
    };

    const MarshalIndex& index_;
    ByteView bytes_;
    const MarshalIndex::Dump& dump_;
    std::span<const ElementAdd> adds_;  // the edits', which the insertions name by their places
    DumpWork& work_;
    std::span<const MarshalNode> objects_;
    std::span<const std::uint32_t> links_;
    // Where the numbering moves: the objects from `first` on move by `second` (summed up).
    std::vector<std::pair<std::uint32_t, std::int64_t>> objectShifts_;
    std::vector<LinkSlot> linkSlots_;        // the floats' links, rendered with the others
    std::vector<std::uint32_t> floatLinks_;  // the links PlaceFloats took, in order
};

}  // namespace

std::string FloatText(double value) {
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (std::isnan(value)) return "nan";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // the shortest digits that read back as the value, placed as Ruby places them
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    int exponent = 0;
    std::string_view power = scientific.substr(e + 1);
    const bool negativePower = power.front() == '-';
    power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const int point = (negativePower ? -exponent : exponent) + 1;
    const int count = static_cast<int>(digits.size());
    std::string text = value < 0 ? "-" : "";
    if (point < -3 || point > count) {
        text += digits[0];
        if (count > 1) text += "." + digits.substr(1);
        text += "e" + std::to_string(point - 1);
    } else if (point > 0) {
        text += digits.substr(0, static_cast<std::size_t>(point));
        if (count > point) text += "." + digits.substr(static_cast<std::size_t>(point));
    } else {
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
    return text;
}

std::int64_t LongAfter(ByteView bytes, std::size_t at, std::size_t* end) {
    std::size_t pos = at + 1;
    std::int64_t value = 0;
    ReadLong(bytes, pos, value);
    if (end != nullptr) *end = pos;
    return value;
}

std::optional<MarshalNode> LinkedFloat(const MarshalIndex& index, MarshalNode node) {
    const std::optional<MarshalNode> target = index.LinkTarget(node);
    if (!target || index.Bytes()[target->offset] != kFloat) return std::nullopt;
    return target;
}

StructureValue CurrentValue(const MarshalIndex& index, MarshalNode node) {
    switch (index.Type(node)) {
        case kObjectLink:
            if (const std::optional<MarshalNode> target = LinkedFloat(index, node)) {
                return StoredFloat(index.Payload(*target));
            }
            return Nil{};
        case kFixnum:
            return static_cast<std::int32_t>(index.IntegerValue(node));
        case kTrue:
            return true;
        case kFalse:
            return false;
        case kFloat:
            return StoredFloat(index.Payload(node));
        case kString: {
            const std::string_view text = AsText(index.Payload(node));
            return std::string(text);
        }
        default:
            return Nil{};
    }
}

StringTag TagOf(const MarshalIndex& index, MarshalNode node) {
    MarshalIndex::ChildReader reader = index.Children(node);
    StringTag tag;
    while (const std::optional<MarshalChild> child = reader.Next()) {
        if (!child->key) continue;
        const std::string_view name = AsText(index.SymbolName(*child->key));
        // Ruby takes E for the encoding only when it is true or false; another value is a
        // variable of that name, and the string stays binary
        const std::uint8_t type = index.Type(child->value);
        if (name == "E" && (type == kTrue || type == kFalse)) {
            const bool utf8 = type == kTrue;
            tag = {utf8 ? StringTag::Kind::kUtf8 : StringTag::Kind::kUsAscii,
                   utf8 ? std::nullopt : std::optional(child->value), "US-ASCII"};
        } else if (name == "encoding" && index.Type(child->value) == kString) {
            tag.name = AsText(index.Payload(child->value));
        }
    }
    return tag;
}

Range ElementRange(const MarshalIndex& index, const ElementRemove& remove) {
    const std::uint32_t begin = remove.element.offset;
    std::size_t end = index.End(remove.element);
    if (index.Type(remove.collection) != kArray) {
        end = index.End(MarshalNode{static_cast<std::uint32_t>(end)});  // past the entry's value
    }
    return {begin, static_cast<std::uint32_t>(end)};
}

bool IsResizable(const MarshalIndex& index, MarshalNode node) {
    const std::uint8_t type = index.Type(node);
    return type == kArray || type == kHash || type == kHashWithDefault;
}

bool IsElementOf(const MarshalIndex& index, MarshalNode collection, MarshalNode node) {
    const std::int64_t count = LongAfter(index.Bytes(), index.TypeOffset(collection));
    MarshalIndex::ChildReader reader = index.Children(collection);
    if (count <= 0 || reader.SkipBefore(node.offset) >= static_cast<std::uint64_t>(count)) {
        return false;
    }
    const std::optional<MarshalChild> child = reader.Next();
    if (!child) return false;
    return index.Type(collection) == kArray ? child->value == node : child->key == node;
}

std::optional<std::uint32_t> LinkInto(const MarshalIndex& index, const MarshalIndex::Dump& dump,
                                      Range range, bool floats, std::uint32_t from) {
    const ByteView bytes = index.Bytes();
    const std::span<const std::uint32_t> links = index.ObjectLinks(dump);
    const std::span<const MarshalNode> objects = index.Objects(dump);
    for (auto link = std::lower_bound(links.begin(), links.end(), std::max(from, range.end));
         link != links.end(); ++link) {
        const std::int64_t number = LongAfter(bytes, *link);
        if (number < 0 || static_cast<std::uint64_t>(number) >= objects.size()) continue;
        const MarshalNode target = objects[static_cast<std::size_t>(number)];
        if (range.Holds(target.offset) && (floats || bytes[target.offset] != kFloat)) {
            return *link;
        }
    }
    return std::nullopt;
}

RewriteFailure RewriteSplices(const MarshalIndex& index, const StructureEdits& edits,
                              std::vector<Splice>& out) {
    const ByteView loaded = index.Bytes();
    std::map<const MarshalIndex::Dump*, DumpWork> work;
    const auto workAt = [&](MarshalNode node) -> DumpWork* {
        const MarshalIndex::Dump* dump = index.DumpHolding(node.offset);
        return dump == nullptr ? nullptr : &work[dump];
    };

    for (const ValueEdit& edit : edits.values) {
        DumpWork* dumpWork = workAt(edit.node);
        if (dumpWork == nullptr || std::holds_alternative<Nil>(edit.value) ||
            CurrentValue(index, edit.node).index() != edit.value.index()) {
            return kMismatch;
        }
        const std::uint32_t at = static_cast<std::uint32_t>(index.TypeOffset(edit.node));
        if (const auto* number = std::get_if<double>(&edit.value)) {
            dumpWork->floats[edit.node.offset] = *number;
        } else if (const auto* integer = std::get_if<std::int32_t>(&edit.value)) {
            if (*integer < kMarshalIntegerMin || *integer > kMarshalIntegerMax) return kMismatch;
            const auto length = static_cast<std::uint32_t>(index.IntegerLength(edit.node));
            dumpWork->splices.push_back({at + 1, at + 1 + length, MarshalIntegerBytes(*integer)});
        } else if (const auto* text = std::get_if<std::string>(&edit.value)) {
            const StringTag tag = TagOf(index, edit.node);
            if (text->size() > static_cast<std::size_t>(kMarshalIntegerMax)) return kMismatch;
            if (tag.asciiFlag) {  // the new text makes the string UTF-8
                const auto flag = static_cast<std::uint32_t>(tag.asciiFlag->offset);
                dumpWork->splices.push_back({flag, flag + 1, {kTrue}});
            }
            const ByteView payload = index.Payload(edit.node);
            // the new length and text after the type byte, which stays
            SmallBytes replacement = MarshalIntegerBytes(static_cast<std::int32_t>(text->size()));
            replacement.append(AsBytes(*text));
            dumpWork->splices.push_back(
                {at + 1,
                 static_cast<std::uint32_t>(payload.data() - loaded.data() + payload.size()),
                 std::move(replacement)});
        } else {
            dumpWork->splices.push_back(
                {at, at + 1, {std::get<bool>(edit.value) ? kTrue : kFalse}});
        }
    }
    // an add's collection is found and checked once for each run of adds to it
    DumpWork* dumpWork = nullptr;
    std::pair<std::optional<MarshalNode>, std::uint32_t> endOf;  // a collection, where it ends
    for (std::size_t i = 0; i < edits.adds.size();) {
        const MarshalNode collection = edits.adds[i].collection;
        dumpWork = workAt(collection);
        if (dumpWork == nullptr || !IsResizable(index, collection)) return kMismatch;
        std::vector<Insertion>& insertions = dumpWork->insertions;
        const std::size_t first = i;
        for (; i < edits.adds.size() && edits.adds[i].collection == collection; ++i) {
            const ElementAdd& add = edits.adds[i];
            if (const auto* text = std::get_if<std::string>(&add.value);
                text != nullptr && text->size() > static_cast<std::size_t>(kMarshalIntegerMax)) {
                return kMismatch;
            }
            // the end of a collection is found once for all the adds that go there
            if (!add.before && collection != endOf.first) {
                endOf = {collection, ElementsEnd(index, collection)};
            }
            const std::uint32_t at = add.before ? add.before->offset : endOf.second;
            Place(insertions, add, at, static_cast<std::uint32_t>(i));
        }
        dumpWork->counts[collection.offset] += static_cast<std::int64_t>(i - first);
    }
    for (const ElementRemove& remove : edits.removes) {
        dumpWork = workAt(remove.collection);
        if (dumpWork == nullptr || !IsResizable(index, remove.collection) ||
            !IsElementOf(index, remove.collection, remove.element)) {
            return kMismatch;
        }
        dumpWork->removals.push_back(ElementRange(index, remove));
        --dumpWork->counts[remove.collection.offset];
    }

    std::vector<Splice> splices;
    for (auto& [dump, dumpWork] : work) {
        for (const auto& [collection, change] : dumpWork.counts) {
            const std::size_t at = index.TypeOffset({collection});
            std::size_t end = 0;
            const std::int64_t count = LongAfter(loaded, at, &end) + change;
            if (count < 0 || count > kMarshalIntegerMax) return kMismatch;
            dumpWork.splices.push_back({static_cast<std::uint32_t>(at + 1),
                                        static_cast<std::uint32_t>(end),
                                        MarshalIntegerBytes(static_cast<std::int32_t>(count))});
        }
        for (const Range& removal : dumpWork.removals) {
            dumpWork.splices.push_back({removal.begin, removal.end, {}});
        }
        if (RewriteFailure failure = DumpRewriter(index, *dump, edits.adds, dumpWork).Run(splices);
            failure.Failed()) {
            return failure;
        }
    }

    // Places where something is added come before what is removed or replaced at the same
    // place; no two changes overlap.
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    std::size_t kept = 0;
    for (const Splice& splice : splices) {
        if (splice.begin < kept || splice.end > loaded.size()) return kMismatch;
        kept = splice.end;
    }
    std::move(splices.begin(), splices.end(), std::back_inserter(out));
    return {};
}

}  // namespace tessaric
