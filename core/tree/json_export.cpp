#include "tree/json_export.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "marshal/marshal_format.h"
#include "tree/save_tree.h"
#include "tree/value_names.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

constexpr char kHexDigits[] = "0123456789abcdef";
// Text is handed to the sink in pieces of about this size.
constexpr std::size_t kPiece = 1 << 20;

// Whether a float's text as Marshal writes it is a JSON number.
bool IsJsonNumber(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > begin;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!digits()) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}

class JsonWriter {
  public:
    JsonWriter(const MarshalIndex& index, const JsonSink& sink, const GameNames* names)
        : index_(index), sink_(sink), names_(names) {}

    void Append(std::string_view text) {
        out_ += text;
        if (out_.size() >= kPiece) Flush();
    }

    // The value and everything below it.
    void Write(MarshalNode root) {
        tasks_.emplace_back(root);
        while (!tasks_.empty() && ok_) {
            if (const auto* text = std::get_if<std::string>(&tasks_.back())) {
                Append(*text);
                tasks_.pop_back();
            } else if (const auto* node = std::get_if<MarshalNode>(&tasks_.back())) {
                const MarshalNode value = *node;
                tasks_.pop_back();
                Open(value);
            } else {
                Continue();
            }
        }
    }

    bool Finish() {
        Flush();
        return ok_;
    }

  private:
    enum class List { kArray, kHash, kVariables, kSingle };
    // A value whose children are being written.
    struct Children {
        MarshalIndex::ChildReader reader;
        List list;
        std::string close;
        std::string outer;            // what closes the wrappers around the value
        std::uint64_t pairsLeft = 0;  // of a hash, before its default
        bool first = true;
        bool defaultWritten = false;  // of a hash
        // With labels: the value whose children these are, what tells what they mean, and the
        // position of the next child.
        MarshalNode node = {};
        NamePlace place = {};
        std::uint32_t position = 0;
    };
    using Task = std::variant<std::string, MarshalNode, Children>;

    void Flush() {
        if (ok_ && !out_.empty()) ok_ = sink_(out_);
        out_.clear();
    }

    // JSON's string of UTF-8 bytes.
    static bool PlainByte(std::uint8_t byte) { return byte >= 0x20 && byte != '"' && byte != '\\'; }

    // The bytes between quotes as they are.
    void Quoted(ByteView bytes) {
        out_ += '"';
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        out_ += '"';
        if (out_.size() >= kPiece) Flush();
    }

    void String(ByteView bytes) {
        if (std::all_of(bytes.begin(), bytes.end(), PlainByte)) {
            Quoted(bytes);
            return;
        }
        Append("\"");
        std::size_t plain = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const std::uint8_t byte = bytes[at];
            if (PlainByte(byte)) continue;
            Append({reinterpret_cast<const char*>(bytes.data()) + plain, at - plain});
            plain = at + 1;
            if (byte == '"' || byte == '\\') {
                Append(byte == '"' ? "\\\"" : "\\\\");
            } else {
                const char escape[] = {
                    '\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
                Append({escape, sizeof escape});
            }
        }
        Append({reinterpret_cast<const char*>(bytes.data()) + plain, bytes.size() - plain});
        Append("\"");
    }

    // A name as an object's key, which JSON takes as a string only: "@bytes:" and the hex of
    // a name that is not UTF-8, or that begins so itself.
    void Name(ByteView bytes) {
        constexpr std::string_view kBytesName = "@bytes:";
        const std::string_view text = AsText(bytes);
        if (IsUtf8(bytes) && !text.starts_with(kBytesName)) {
            String(bytes);
            return;
        }
        Append("\"");
        Append(kBytesName);
        Append(std::string_view(Hexed(bytes)));
        Append("\"");
    }

    static std::string Hexed(ByteView bytes) {
        std::string text;
        text.reserve(2 * bytes.size());
        for (const std::uint8_t byte : bytes) {
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        }
        return text;
    }

    void Hex(ByteView bytes) {
        Append("\"");
        // in parts, each written straight into the text: a map's payload holds megabytes
        constexpr std::size_t kPart = 1 << 12;
        for (std::size_t at = 0; at < bytes.size(); at += kPart) {
            const ByteView part = bytes.subspan(at, std::min(kPart, bytes.size() - at));
            const std::size_t from = out_.size();
            out_.resize(from + 2 * part.size());
            char* digit = out_.data() + from;
            for (const std::uint8_t byte : part) {
                *digit++ = kHexDigits[byte >> 4];
                *digit++ = kHexDigits[byte & 0x0F];
            }
            if (out_.size() >= kPiece) Flush();
        }
        Append("\"");
    }

    // A string's bytes: text when UTF-8, hex otherwise.
    void Text(ByteView bytes) {
        // most texts of a save are plain ASCII: those are looked at once
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](std::uint8_t byte) { return byte < 0x80 && PlainByte(byte); })) {
            Quoted(bytes);
        } else if (IsUtf8(bytes)) {
            String(bytes);
        } else {
            Append("{\"@bytes\":");
            Hex(bytes);
            Append("}");
        }
    }

    void Float(MarshalNode node) {
        // older writers put mantissa bytes after a zero byte
        const ByteView payload = index_.Payload(node);
        const std::string_view text = AsText(payload);
        const std::string_view number = text.substr(0, text.find('\0'));
        if (!IsJsonNumber(number)) {
            Append("{\"@float\":");
            Text(AsBytes(number));
            Append("}");
            return;
        }
        Append(number);
        if (number.find_first_of(".eE") == std::string_view::npos) Append(".0");
    }

    void Bignum(MarshalNode node) {
        const ShownValue decimal = ShownValueOf(index_, node);
        if (!decimal.bytes && IsJsonNumber(decimal.text)) {
            Append(decimal.text);
            return;
        }
        // too long for decimal digits: the little-endian magnitude after the sign and length
        const ByteView bytes = index_.Bytes();
        std::size_t at = index_.TypeOffset(node) + 1;
        const bool negative = bytes[at++] == '-';
        std::int64_t words = 0;
        ReadLong(bytes, at, words);
        std::string text = negative ? "-0x" : "0x";
        bool leading = true;
        for (std::size_t i = static_cast<std::size_t>(words) * 2; i-- > 0;) {
            const std::uint8_t byte = bytes[at + i];
            for (const int digit : {byte >> 4, byte & 0x0F}) {
                if (leading && digit == 0) continue;
                leading = false;
                text += kHexDigits[digit];
            }
        }
        if (leading) text += '0';
        Append("{\"@bignum\":\"" + text + "\"}");
    }

    // The integer Ruby writes at the 0-based offset.
    std::int64_t LongAt(std::size_t at) const {
        std::int64_t value = 0;
        ReadLong(index_.Bytes(), at, value);
        return value;
    }

    void Integer(std::int64_t value) {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
        Append({digits, static_cast<std::size_t>(written.ptr - digits)});
    }

    // Whether the variables an 'I' gives a value, beginning at `at`, are more than the E of a
    // string's encoding as UTF-8 or US-ASCII, which the export leaves out.
    bool MoreThanTheEncodingFlag(std::size_t at) const {
        const ByteView bytes = index_.Bytes();
        if (at + 2 >= bytes.size() || bytes[at] != 6) return true;  // not one variable
        const MarshalNode key{static_cast<std::uint32_t>(at + 1)};
        if (AsText(index_.SymbolName(key)) != "E") return true;
        std::size_t value = at + 2;
        if (bytes[at + 1] == kSymbol) {
            value = at + 4;  // ':', the length 1, "E"
        } else {
            std::int64_t number = 0;
            ReadLong(bytes, value, number);
        }
        return value >= bytes.size() || (bytes[value] != kTrue && bytes[value] != kFalse);
    }

    // One past the payload of a string, regexp or 'u' value: where an 'I' lists its variables
    // (after a regexp's options byte).
    std::size_t PayloadEnd(MarshalNode node) const {
        const ByteView payload = index_.Payload(node);
        return static_cast<std::size_t>(payload.data() - index_.Bytes().data()) + payload.size();
    }

    bool HasVariables(MarshalNode node, std::size_t listAt) const {
        return index_.HasVariableList(node) && MoreThanTheEncodingFlag(listAt);
    }

    // After the value itself, its variables: "@ivars" and an object of them, closed by `close`.
    void WriteVariables(MarshalNode node, const std::string& close) {
        Append(",\"@ivars\":{");
        tasks_.emplace_back(Children{index_.Children(node), List::kVariables, "}" + close, close});
    }

    // Writes the value, or begins writing what it holds: then its children follow from the
    // tasks, and the answer is false.
    bool Open(MarshalNode node) {
        // the bulk of most saves, written at once: integers, and strings of no subclass
        const ByteView bytes = index_.Bytes();
        std::size_t at = node.offset;
        if (bytes[at] == kFixnum) {
            Integer(index_.IntegerValue(node));
            return true;
        }
        if (bytes[at] == kInstanceVariables && at + 1 < bytes.size() && bytes[at + 1] == kString) {
            std::int64_t length = 0;
            at += 2;
            ReadLong(bytes, at, length);
            if (!MoreThanTheEncodingFlag(at + static_cast<std::size_t>(length))) {
                Text(bytes.subspan(at, static_cast<std::size_t>(length)));
                return true;
            }
        }
        return OpenAny(node);
    }

    bool OpenAny(MarshalNode node) {
        const std::uint8_t type = index_.Type(node);
        const std::size_t at = index_.TypeOffset(node);
        std::string close;
        if (type == kString || type == kRegexp || type == kArray || type == kHash ||
            type == kHashWithDefault) {
            const ByteView subclass = index_.ClassName(node);
            if (!subclass.empty()) {
                Append("{\"@class\":");
                Text(subclass);
                Append(",\"@value\":");
                close = "}";
            }
        }
        const auto classed = [&](std::string_view tag) {
            Append("{\"@class\":");
            Text(index_.ClassName(node));
            Append(",\"");
            Append(tag);
            Append("\":");
        };
        const auto open = [&](std::string_view opening, List list, const std::string& listClose) {
            Append(opening);
            Children children{index_.Children(node), list, listClose + close, close};
            if (list == List::kHash)
                children.pairsLeft = static_cast<std::uint64_t>(LongAt(at + 1));
            children.node = node;
            children.place = nextPlace_;
            tasks_.emplace_back(std::move(children));
        };
        switch (type) {
            case kNil:
                Append("null");
                break;
            case kTrue:
                Append("true");
                break;
            case kFalse:
                Append("false");
                break;
            case kFixnum:
                Integer(index_.IntegerValue(node));
                break;
            case kBignum:
                Bignum(node);
                break;
            case kFloat:
                Float(node);
                break;
            case kString:
                if (HasVariables(node, PayloadEnd(node))) {
                    Append("{\"@value\":");
                    Text(index_.Payload(node));
                    WriteVariables(node, "}" + close);
                    return false;
                }
                Text(index_.Payload(node));
                break;
            case kSymbol:
            case kSymbolLink:
                Append("{\"@symbol\":");
                Text(index_.SymbolName(node));
                Append("}");
                break;
            case kRegexp: {
                const ByteView source = index_.Payload(node);
                const std::size_t options =
                    static_cast<std::size_t>(source.data() - index_.Bytes().data()) + source.size();
                Append("{\"@regexp\":");
                Text(source);
                Append(",\"@options\":" + std::to_string(options < index_.Bytes().size()
                                                             ? index_.Bytes()[options]
                                                             : 0));
                if (HasVariables(node, options + 1)) {
                    WriteVariables(node, "}" + close);
                    return false;
                }
                Append("}");
                break;
            }
            case kClass:
                Append("{\"@class_name\":");
                Text(index_.Payload(node));
                Append("}");
                break;
            case kModule:
            case kOldModule:
                Append("{\"@module_name\":");
                Text(index_.Payload(node));
                Append("}");
                break;
            case kObjectLink:
                Append("{\"@link\":");
                Integer(LongAt(at + 1));
                Append("}");
                break;
            case kUserDefined:
                classed("@dump");
                Hex(index_.Payload(node));
                if (HasVariables(node, PayloadEnd(node))) {
                    WriteVariables(node, "}" + close);
                    return false;
                }
                Append("}");
                break;
            case kArray:
                // an array's variables follow it in an object of its own
                if (index_.HasVariableList(node)) {
                    open("{\"@value\":[", List::kArray, "]}");
                } else {
                    open("[", List::kArray, "]");
                }
                return false;
            case kHash:
            case kHashWithDefault:
                open("{\"@hash\":[", List::kHash, "]}");
                return false;
            case kObject:
                classed("@ivars");
                open("{", List::kVariables, "}}");
                return false;
            case kStruct:
                Append("{\"@struct\":");
                Text(index_.ClassName(node));
                open(",\"@members\":{", List::kVariables, "}}");
                return false;
            case kUserMarshal:
                classed("@marshal_dump");
                open("", List::kSingle, "}");
                return false;
            case kData:
                classed("@data");
                open("", List::kSingle, "}");
                return false;
            default:  // the walk lets no other type through
                Append("null");
                break;
        }
        Append(close);
        return true;
    }

    // The next children of the innermost value being written, up to one that holds others, or
    // its end.
    void Continue() {
        Children& frame = std::get<Children>(tasks_.back());
        MarshalChild child;
        for (;;) {
            if (!frame.reader.Next(child)) {
                Append(frame.close);
                tasks_.pop_back();
                return;
            }
            const auto comma = [&] {
                if (!frame.first) out_ += ',';
                frame.first = false;
            };
            // each case goes on with the next child while it wrote this one whole; a case that
            // added tasks returns, since `frame` goes stale
            switch (frame.list) {
                case List::kArray:
                    if (child.key) {  // the array's own instance variables
                        Append("],\"@ivars\":{");
                        BeginVariables(frame);
                        break;
                    }
                    comma();
                    if (OpenChild(frame, child)) continue;
                    return;
                case List::kHash:
                    if (frame.pairsLeft > 0) {
                        --frame.pairsLeft;
                        comma();
                        Append("[");
                        // the key now, then from the tasks' back: ",", the value, "]"
                        const MarshalNode key = *child.key;
                        const std::string label = Label(frame, child, &KeyGameName);
                        tasks_.emplace_back(std::string("]"));
                        tasks_.emplace_back(child.value);
                        tasks_.emplace_back(std::string(","));
                        if (!label.empty() && index_.Type(key) == kFixnum) {
                            Labelled(index_.IntegerValue(key), label);
                        } else {
                            Open(key);
                        }
                        return;
                    }
                    if (child.key) {  // the hash's own instance variables
                        Append(frame.defaultWritten ? ",\"@ivars\":{" : "],\"@ivars\":{");
                        BeginVariables(frame);
                        break;
                    }
                    Append("],\"@default\":");
                    frame.close = frame.close.substr(1);  // the pairs' "]" is written
                    frame.defaultWritten = true;
                    if (Open(child.value)) continue;
                    return;
                case List::kVariables:
                    break;
                case List::kSingle:
                    if (!frame.first) continue;
                    frame.first = false;
                    if (Open(child.value)) continue;
                    return;
            }
            // a variable, of an object or struct, or of an 'I' in front of the value
            if (!child.key) continue;
            comma();
            Name(index_.SymbolName(*child.key));
            Append(":");
            if (OpenChild(frame, child)) continue;
            return;
        }
    }

    // A child of the frame's value, labelled when it is an id the game names (Open's answer).
    bool OpenChild(Children& frame, const MarshalChild& child) {
        if (names_ == nullptr) return Open(child.value);
        const TreeEntry entry{child.key, child.value, frame.position++};
        if (index_.Type(child.value) == kFixnum) {
            const std::string label = ValueGameName(index_, entry, frame.place, names_);
            if (!label.empty()) {
                Labelled(index_.IntegerValue(child.value), label);
                return true;
            }
        }
        // what the child's own children mean
        nextPlace_ = PlaceOf(index_, entry, frame.node);
        const bool written = Open(child.value);
        nextPlace_ = {};
        return written;
    }

    // A hash key's label; empty without names.
    std::string Label(Children& frame, const MarshalChild& child,
                      std::string (*name)(const MarshalIndex&, const TreeEntry&, const NamePlace&,
                                          const GameNames*)) {
        if (names_ == nullptr) return {};
        return name(index_, TreeEntry{child.key, child.value, frame.position++}, frame.place,
                    names_);
    }

    void Labelled(std::int64_t id, const std::string& label) {
        Append("{\"@value\":");
        Integer(id);
        Append(",\"@label\":");
        Text(AsBytes(label));
        Append("}");
    }

    // The variables of an array or hash begin: "@ivars" is open.
    static void BeginVariables(Children& frame) {
        frame.list = List::kVariables;
        frame.first = true;
        frame.close = "}}" + frame.outer;
    }

    const MarshalIndex& index_;
    const JsonSink& sink_;
    const GameNames* names_;
    // With labels: what the children of the value opened next mean.
    NamePlace nextPlace_;
    std::string out_;
    std::vector<Task> tasks_;
    bool ok_ = true;
};

}  // namespace

bool WriteSaveJson(const MarshalIndex& index, const JsonSink& sink, const GameNames* names) {
    JsonWriter writer(index, sink, names);
    writer.Append("[");
    bool first = true;
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        if (!first) writer.Append(",");
        first = false;
        writer.Write(dump.Root());
    }
    writer.Append("]\n");
    return writer.Finish();
}

bool WriteValueJson(const MarshalIndex& index, MarshalNode node, const JsonSink& sink) {
    JsonWriter writer(index, sink, nullptr);
    writer.Write(node);
    writer.Append("\n");
    return writer.Finish();
}

}  // namespace tessaric
