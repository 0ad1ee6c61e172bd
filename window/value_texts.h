#pragma once
// The words the window writes around the values the structure tree and the differences show
// (tree/save_tree.h). Texts are UTF-8, as the core's.

#include <string>
#include <string_view>

#include "tree/save_tree.h"

namespace tessaric {

// The value's text and, where it stands for more than it shows, the size of what it stands for:
// "abc… (104857600 字节)", "Bignum (512 字节)", "Blob (3 字节)".
std::string ShownValueText(const ShownValue& value);

// A value's text with, after a space, the name it stands for ("3 关羽"), where it has one.
std::string WithGameName(std::string text, std::string_view name);

}  // namespace tessaric
