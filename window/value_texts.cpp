/*
 * Appends a byte count or a game name to a value's text, which stays as it is without one.
 */
#include "value_texts.h"

namespace tessaric {

std::string ShownValueText(const ShownValue& value) {
    if (!value.bytes) return value.text;
    return value.text + " (" + std::to_string(*value.bytes) + " 字节)";
}

std::string WithGameName(std::string text, std::string_view name) {
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    return text;
}

}  // namespace tessaric
