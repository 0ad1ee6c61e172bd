#include "tree/tree_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "marshal/marshal_format.h"
#include "tree/value_names.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

constexpr std::size_t kNowhere = SIZE_MAX;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::optional<double> NumberOf(std::string_view text) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Whether a text may stand in a number or an index ("-12", "[3]", "{2}").
bool MayBeInNumber(std::string_view text) {
    return text.find_first_not_of("-0123456789[]{}") == std::string_view::npos;
}

// Whether bytes may hold an integer or a float: each one's own type byte stands among the bytes
// of the value that holds it (a link to one is no number).
bool MayHoldNumber(ByteView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
        return byte == kFixnum || byte == kBignum || byte == kFloat;
    });
}

bool MayHoldChildren(const MarshalIndex& index, MarshalNode node) {
    const ByteView bytes = index.Bytes();
    if (node.offset < bytes.size() && bytes[node.offset] == kInstanceVariables) return true;
    return HoldsValues(index.Type(node));
}

bool ValueMatches(const MarshalIndex& index, MarshalNode node, std::string_view text) {
    switch (index.Type(node)) {
        case kString: {
            // a string is its bytes when they are UTF-8; searching them avoids a copy
            const ByteView payload = index.Payload(node);
            return Contains(AsText(payload), text) ||
                   (!IsUtf8(payload) && Contains(EscapedText(payload), text));
        }
        case kFixnum:
            return MayBeInNumber(text) && Contains(ValueText(index, node), text);
        default:
            return Contains(ValueText(index, node), text);
    }
}

// Whether every row whose texts contain `text` holds it in the bytes of its own name or value:
// then only the values whose bytes hold it need reading. The texts the tree makes of its own
// are numbers, "[3]", "{2}", "nil", "true", "false", ":name", "/source/", "→ String @5",
// "Table (40 字节)", "abc… (400 字节)" and bytes escaped as "\xFF"; a text that cannot be part
// of those, nor reach across from them into the bytes copied beside them, is found in the bytes.
// Names of symbols stand once in a dump and are linked to from elsewhere: those are looked at
// apart (StartDump).
bool ByteFindable(std::string_view text) {
    static constexpr std::string_view kMadeWords[] = {
        "nil",    "true",   "false", "bool",   "Integer", "Float",       "String",
        "Symbol", "Regexp", "Class", "Module", "Array",   "Hash",        "Object",
        "Struct", "_dump",  "Data",  "Bignum", "?",       "marshal_dump"};
    static constexpr std::string_view kMadeCharacters[] = {"→", "字", "节", "…"};
    if (text.empty() || text.find_first_of("\\:/@[]{}() ") != std::string_view::npos) {
        return false;
    }
    if (std::any_of(std::begin(kMadeCharacters), std::end(kMadeCharacters),
                    [text](std::string_view made) { return Contains(text, made); })) {
        return false;
    }
    if (text.find_first_not_of("-0123456789") == std::string_view::npos) return false;
    // the end of an escape, "FF" of "\xFF", reaching into the next bytes
    if (Contains("0123456789ABCDEFx", text.substr(0, 1))) return false;
    return std::none_of(std::begin(kMadeWords), std::end(kMadeWords),
                        [text](std::string_view made) { return Contains(made, text); });
}

// The bytes Marshal.load reads as the integer, its type byte included: the one-byte form when it
// has one, and every longer form that holds it (Ruby writes the shortest, other writers may not).
// None when the value is no integer that fits 32 bits: those are found by a full walk.
std::vector<std::string> IntegerForms(const NumberRange& range) {
    const double number = range.low;
    if (range.low != range.high || !range.lowIncluded || !range.highIncluded ||
        number != std::floor(number) || std::fabs(number) >= 4294967296.0) {
        return {};
    }
    const auto value = static_cast<std::int64_t>(number);
    std::vector<std::string> forms;
    if (value == 0) forms.push_back(std::string(1, static_cast<char>(kFixnum)) + '\0');
    if (value > 0 && value < 123)
        forms.push_back({static_cast<char>(kFixnum), static_cast<char>(value + 5)});
    if (value < 0 && value > -124)
        forms.push_back({static_cast<char>(kFixnum), static_cast<char>(value - 5)});
    for (int length = 1; length <= 4; ++length) {
        const int count = value < 0 ? -length : length;
        std::string form = {static_cast<char>(kFixnum), static_cast<char>(count)};
        for (int i = 0; i < length; ++i) form += static_cast<char>((value >> (8 * i)) & 0xFF);
        // kept when it reads back as the value: its bytes hold it whole
        std::size_t at = 1;
        std::int64_t read = 0;
        if (ReadLong(AsBytes(form), at, read) && read == value) forms.push_back(std::move(form));
    }
    return forms;
}

}  // namespace

bool NumberRange::Holds(double value) const {
    return (lowIncluded ? value >= low : value > low) &&
           (highIncluded ? value <= high : value < high);
}

std::optional<NumberRange> ParseNumberQuery(std::string_view text) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const auto from = [&](std::size_t skip) { return NumberOf(text.substr(skip)); };
    std::optional<double> value;
    if (text.starts_with(">=") && (value = from(2))) return NumberRange{*value, kInfinity};
    if (text.starts_with("<=") && (value = from(2))) return NumberRange{-kInfinity, *value};
    if (text.starts_with('=') && (value = from(1))) return NumberRange{*value, *value};
    if (text.starts_with('>') && (value = from(1))) {
        return NumberRange{*value, kInfinity, false, true};
    }
    if (text.starts_with('<') && (value = from(1))) {
        return NumberRange{-kInfinity, *value, true, false};
    }
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return std::nullopt;
    const std::optional<double> low = NumberOf(text.substr(0, dots));
    const std::optional<double> high = NumberOf(text.substr(dots + 2));
    if (!low || !high) return std::nullopt;
    return NumberRange{*low, *high};
}

TreeSearch::TreeSearch(const MarshalIndex& index, std::string text, std::size_t limit,
                       const GameNames* names)
    : index_(index),
      text_(std::move(text)),
      names_(names),
      numbers_(ParseNumberQuery(text_)),
      byteFindable_(!numbers_ && ByteFindable(text_)),
      limit_(limit) {
    if (text_.empty()) nextDump_ = index.Dumps().size();
    namesMayMatch_ = !numbers_ && !text_.empty() && AnyGameNameContains(text_, names_);
    // a name may hold the text where the bytes do not
    if (namesMayMatch_) byteFindable_ = false;
    if (byteFindable_) forms_ = {text_};
    if (numbers_) forms_ = IntegerForms(*numbers_);
}

bool TreeSearch::NumberMatches(MarshalNode node) const {
    std::optional<double> value;
    switch (index_.Type(node)) {
        case kFixnum:
            value = static_cast<double>(index_.IntegerValue(node));
            break;
        case kBignum:
            value = NumberOf(ValueText(index_, node));  // none for one too long to show
            break;
        case kFloat: {
            const std::string text = ValueText(index_, node);
            if (text == "inf" || text == "-inf") {
                value = text == "inf" ? std::numeric_limits<double>::infinity()
                                      : -std::numeric_limits<double>::infinity();
            } else {
                value = NumberOf(text);  // none for "nan": no range holds it
            }
            break;
        }
        default:
            return false;
    }
    return value && numbers_->Holds(*value);
}

bool TreeSearch::Matches(const TreeEntry& entry) const {
    if (numbers_) return NumberMatches(entry.value) || (entry.key && NumberMatches(*entry.key));
    if (ValueMatches(index_, entry.value, text_)) return true;
    if (namesMayMatch_) {
        NamePlace place;
        if (!path_.empty()) {
            const MarshalNode holding = path_.size() >= 2 ? path_[path_.size() - 2].value
                                                          : index_.Dumps()[nextDump_ - 1].Root();
            place = PlaceOf(index_, path_.back(), holding);
        }
        if (Contains(ValueGameName(index_, entry, place, names_), text_) ||
            Contains(KeyGameName(index_, entry, place, names_), text_)) {
            return true;
        }
    }
    if (!entry.key) return MayBeInNumber(text_) && Contains(EntryName(index_, entry), text_);
    const std::uint8_t type = index_.Type(*entry.key);
    if (type == kSymbol || type == kSymbolLink) {
        return Contains(AsText(index_.SymbolName(*entry.key)), text_);
    }
    return ValueMatches(index_, *entry.key, text_);
}

std::size_t TreeSearch::OccurrenceFrom(std::size_t begin) {
    const ByteView bytes = index_.Bytes().first(dumpEnd_).subspan(std::min(begin, dumpEnd_));
    std::size_t first = kNowhere;
    for (std::size_t k = 0; k < forms_.size(); ++k) {
        // each form is searched again only once the search has passed where it was found
        std::optional<std::size_t>& next = formsNext_[k];
        if (!next || *next < begin) {
            const std::size_t found = OffsetOf(bytes, AsBytes(forms_[k]));
            next = found == SIZE_MAX ? kNowhere : begin + found;
        }
        first = std::min(first, *next);
    }
    return first;
}

bool TreeSearch::OccursWithin(std::size_t begin, std::size_t end) {
    if (occurrence_ < begin) occurrence_ = OccurrenceFrom(begin);
    return occurrence_ < end;
}

void TreeSearch::StartDump(std::size_t dump) {
    const MarshalIndex::Dump& bounds = index_.Dumps()[dump];
    const MarshalNode root = bounds.Root();
    const bool rootMatches = numbers_ ? NumberMatches(root)
                                      : Contains(DumpName(index_, bounds), text_) ||
                                            Contains(ValueText(index_, root), text_);
    if (rootMatches) hits_.push_back({dump, {}});

    onlyWhereTextOccurs_ = false;
    if (!forms_.empty()) {
        const auto anyOf = [](const auto& list, const auto& holds) {
            return std::any_of(list.begin(), list.end(), holds);
        };
        const bool elsewhere = numbers_
                                   ? anyOf(index_.Objects(bounds),
                                           [&](MarshalNode object) {
                                               const std::uint8_t type = index_.Type(object);
                                               return type == kFloat || type == kBignum;
                                           })
                                   : anyOf(index_.Symbols(bounds), [&](std::uint32_t at) {
                                         return Contains(AsText(index_.SymbolName({at})), text_);
                                     });
        if (!elsewhere) {
            onlyWhereTextOccurs_ = true;
            dumpEnd_ = bounds.end;
            formsNext_.assign(forms_.size(), std::nullopt);
            occurrence_ = OccurrenceFrom(bounds.begin);
            if (occurrence_ == kNowhere) return;  // nothing below the root can match
        }
    }
    stack_.push_back({index_.Children(root)});
}

bool TreeSearch::Advance(std::size_t values) {
    const std::span<const MarshalIndex::Dump> dumps = index_.Dumps();
    while (values > 0 && hits_.size() < limit_) {
        if (stack_.empty()) {
            if (nextDump_ >= dumps.size()) break;
            StartDump(nextDump_++);
            continue;
        }
        Frame& frame = stack_.back();
        if (onlyWhereTextOccurs_) {
            if (occurrence_ == kNowhere) {  // nothing more in this dump can match
                stack_.clear();
                path_.clear();
                continue;
            }
            frame.position += static_cast<std::uint32_t>(frame.reader.SkipBefore(occurrence_));
        }
        const std::optional<MarshalChild> child = frame.reader.Next();
        --values;
        if (!child) {
            stack_.pop_back();
            if (!path_.empty()) path_.pop_back();
            continue;
        }
        const TreeEntry entry{child->key, child->value, frame.position++};
        const std::size_t begin = child->key ? child->key->offset : child->value.offset;
        if (onlyWhereTextOccurs_ && !OccursWithin(begin, frame.reader.End())) continue;
        if (numbers_ && !MayHoldNumber(index_.Bytes().subspan(begin, frame.reader.End() - begin))) {
            continue;
        }
        if (Matches(entry)) {
            hits_.push_back({nextDump_ - 1, path_});
            hits_.back().path.push_back(entry);
        }
        if (MayHoldChildren(index_, entry.value)) {
            path_.push_back(entry);
            stack_.push_back({index_.Children(entry.value)});
        }
    }
    return hits_.size() >= limit_ || (stack_.empty() && nextDump_ >= dumps.size());
}

std::vector<TreeHit> SearchTree(const MarshalIndex& index, std::string_view text, std::size_t limit,
                                const GameNames* names) {
    TreeSearch search(index, std::string(text), limit, names);
    while (!search.Advance(SIZE_MAX)) {
    }
    return search.Hits();
}

}  // namespace tessaric
