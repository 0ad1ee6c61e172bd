#include "value_texts.h"

#include <utility>

namespace tessaric {

std::string ShownValueText(ShownValue value) {
    if (value.bytes) value.text += " (" + std::to_string(*value.bytes) + " 字节)";
    return std::move(value.text);
}

std::string WithGameName(std::string text, std::string_view name) {
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    return text;
}

}  // namespace tessaric
