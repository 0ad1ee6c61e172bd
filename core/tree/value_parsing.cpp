/*
 * Turns a value of the structure page into text, and typed text back into a value. ParseEdit
 * handles a node: it first asks whether the node may be edited, then lets ParseValue read the text
 * by the type the current value holds, and last puts a string through a further check against the
 * node's tag. The first step that fails gives its refusal back without an edit.
 */
#include "tree/value_parsing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>

#include "marshal/marshal_fixnum.h"
#include "tree/save_tree.h"

namespace tessaric {
namespace {

using Reason = StructureRefusal::Reason;

// The three words are matched exactly, and the character filter then keeps from_chars from taking
// other spellings it knows, such as "INF" or "infinity". The whole text must be used up: "1.5e3"
// gives 1500, while "1.5.2" stops early and "+1" fails at its sign, so both give nothing.
std::optional<double> TypedFloat(std::string_view typed) {
    if (typed == "nan") return std::nan("");
    if (typed == "inf") return HUGE_VAL;
    if (typed == "-inf") return -HUGE_VAL;
    if (typed.empty() || typed.find_first_not_of("0123456789.-+eE") != std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const char* const end = typed.data() + typed.size();
    const auto [stop, error] = std::from_chars(typed.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::string StructureValueText(const StructureValue& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* number = std::get_if<double>(&value)) return FloatText(*number);
    return "nil";
}

ParsedValue ParseValue(const StructureValue& current, std::string_view typed) {
    if (std::holds_alternative<std::int32_t>(current)) {
        // Read in 64 bits so that a whole number too large for Marshal's integer still parses and
        // gets the range refusal below. That check also has to stand before the cast to 32 bits.
        std::int64_t value = 0;
        const char* const end = typed.data() + typed.size();
        const auto [stop, error] = std::from_chars(typed.data(), end, value);
        if (typed.empty() || error != std::errc() || stop != end) {
            return {std::nullopt, {Reason::kNotInteger, {}}};
        }
        if (value < kMarshalIntegerMin || value > kMarshalIntegerMax) {
            return {std::nullopt, {Reason::kIntegerOutOfRange, {}}};
        }
        return {static_cast<std::int32_t>(value), {}};
    }
    if (std::holds_alternative<bool>(current)) {
        if (typed == "true" || typed == "false") return {typed == "true", {}};
        return {std::nullopt, {Reason::kNotBoolean, {}}};
    }
    if (std::holds_alternative<double>(current)) {
        if (const std::optional<double> value = TypedFloat(typed)) return {*value, {}};
        return {std::nullopt, {Reason::kNotFloat, {}}};
    }
    if (std::holds_alternative<std::string>(current)) {
        if (!IsUtf8(AsBytes(typed))) return {std::nullopt, {Reason::kNotUtf8, {}}};
        if (typed.size() > static_cast<std::size_t>(kMarshalIntegerMax)) {
            return {std::nullopt, {Reason::kTooLong, {}}};
        }
        return {std::string(typed), {}};
    }
    // Only nil is left here, and it can be replaced by nothing but itself.
    if (typed == "nil") return {Nil{}, {}};
    return {std::nullopt, {Reason::kOnlyNil, {}}};
}

ParsedEdit ParseEdit(const MarshalIndex& index, MarshalNode node, std::string_view typed) {
    if (!IsEditable(index, node)) return {std::nullopt, {Reason::kNotEditable, {}}};
    ParsedValue parsed = ParseValue(CurrentValue(index, node), typed);
    if (!parsed.value) return {std::nullopt, std::move(parsed.refusal)};
    // ParseValue knows the value's type but not its node, so what the node's tag demands of a text
    // is checked here.
    if (const auto* text = std::get_if<std::string>(&*parsed.value)) {
        if (StructureRefusal refusal = TextRefusal(TagOf(index, node), *text); refusal.Refused()) {
            return {std::nullopt, std::move(refusal)};
        }
    }
    return {ValueEdit{node, std::move(*parsed.value)}, {}};
}

std::string EditText(const ValueEdit& edit) { return StructureValueText(edit.value); }

}  // namespace tessaric
