#pragma once
// Saves with generals' records for the attributes tests, built by real Ruby.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "marshal/save_image.h"
#include "support/ruby_save.h"

namespace tessaric::test {

using Params = std::array<int, 8>;

// A Ruby string literal for a UTF-8 text, written with \u escapes so that the expression reads
// the same under any locale.
inline std::string RubyText(std::string_view utf8) {
    std::string literal = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\u{%x}", code);
        literal += escape;
        i += static_cast<std::size_t>(length);
    }
    return literal + "\"";
}

inline std::string RubyParams(const Params& params) {
    std::string list = "[";
    for (const int value : params) list += std::to_string(value) + ",";
    list.back() = ']';
    return list;
}

// A Game_Actor of save_builder.rb: @params, @states, ... @name, ... @level. `fields` are further
// keyword arguments ("hp: 315, weapon_id: 54").
inline std::string Actor(std::string_view name, const Params& params, int level = 1,
                         std::string_view fields = {}) {
    return "Game_Actor.new(" + RubyText(name) + ", " + RubyParams(params) +
           ", level: " + std::to_string(level) + (fields.empty() ? "" : ", ") +
           std::string(fields) + ")";
}

// The actor with further instance variables ("{:@hp => 3419}") in front of all its own, or
// right after the one named `after` (":@states").
inline std::string WithFields(const std::string& actor, std::string_view fields,
                              std::string_view after = "nil") {
    return "GeneralsSamples.with_fields(" + actor + ", " + std::string(fields) +
           ", after: " + std::string(after) + ")";
}

// A record that ends with the name (generals_samples.rb); such records overlap.
inline std::string ShortActor(std::string_view name, const Params& params) {
    return "GeneralsSamples.short_actor(" + RubyText(name) + ", " + RubyParams(params) + ")";
}

// One dump holding the actors. The first actor of a dump names the symbols and is longer, so
// it is a general outside the roster.
inline std::string ActorsDump(const std::vector<std::string>& actors) {
    std::string list = "Game_Actors.new([" + Actor("太守", {1, 2, 3, 4, 5, 6, 7, 8});
    for (const std::string& actor : actors) list += ", " + actor;
    return list + "])";
}

// The save of the dumps, with generals_samples.rb loaded next to save_builder.rb.
inline Bytes BuildGeneralsSave(const std::vector<std::string>& dumps) {
    std::string expression = "require '" FIXTURES_DIR "/generals_samples.rb'; [";
    for (const std::string& dump : dumps) expression += dump + ", ";
    return BuildSave(expression + "]");
}

// 1-based positions of every occurrence of the text, found the plain way.
inline std::vector<int> Occurrences(ByteView image, std::string_view text) {
    std::vector<int> positions;
    for (std::size_t i = 0; i + text.size() <= image.size(); ++i) {
        if (std::equal(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(i),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
            positions.push_back(static_cast<int>(i) + 1);
        }
    }
    return positions;
}

}  // namespace tessaric::test
