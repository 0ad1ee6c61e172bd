#pragma once
// Raw bytes read as UTF-8 where they are: how the save's strings, symbols and names, written in
// whatever encoding, are shown and searched without guessing at their code page.

#include <cstddef>
#include <cstdint>
#include <string>

#include "marshal/save_image.h"

namespace tessaric {

// Whether the bytes are UTF-8 text.
bool IsUtf8(ByteView bytes);
// UTF-8 as it is, any other byte as \xNN, at most `maxCharacters` characters (an escaped byte
// counts one); `cut` tells whether bytes were left out.
std::string EscapedText(ByteView bytes, std::size_t maxCharacters = SIZE_MAX, bool* cut = nullptr);
// UTF-8 as it is, each byte that is not part of UTF-8 as the replacement mark U+FFFD, at most
// `maxCharacters` characters: how the game's own names are shown, never guessed at.
std::string ReplacedText(ByteView bytes, std::size_t maxCharacters = SIZE_MAX);

}  // namespace tessaric
