#pragma once
// The values of the structure page as text: how a value is shown, and the value a typed text
// gives in its place, or why it gives none.

#include <optional>
#include <string>
#include <string_view>

#include "marshal/marshal_index.h"
#include "marshal/structure_rewriter.h"
#include "tree/edit_rules.h"

namespace tessaric {

// The text of a value as the tree shows it: a float as Ruby writes it.
std::string StructureValueText(const StructureValue& value);
// The edit the typed text makes of an editable node, or why it cannot be made.
struct ParsedEdit {
    std::optional<ValueEdit> edit;
    StructureRefusal refusal;  // when there is no edit
};
ParsedEdit ParseEdit(const MarshalIndex& index, MarshalNode node, std::string_view typed);
// The value the typed text gives in place of `current` (a value of the same type), or why none.
struct ParsedValue {
    std::optional<StructureValue> value;
    StructureRefusal refusal;
};
ParsedValue ParseValue(const StructureValue& current, std::string_view typed);

// The text an edit shows, as the tree shows the value it replaces.
std::string EditText(const ValueEdit& edit);

}  // namespace tessaric
