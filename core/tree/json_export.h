#pragma once
// The save, or one value of it, as JSON. Every dump is one element of a top-level array; values
// map as follows, walked with a stack of its own however deep the save nests:
//
//   nil, true, false            null, true, false
//   Integer                     a number
//   Float                       a number with a "." or an exponent ("100.0", "1.5e-07");
//                               {"@float": "inf" | "-inf" | "nan"} for the others
//   String                      a string when its bytes are UTF-8, else {"@bytes": "<hex>"};
//                               with instance variables beyond its encoding as UTF-8 or
//                               US-ASCII (E true or false), {"@value": <as before>, "@ivars":
//                               {"encoding": "Shift_JIS", "@x": ...}}
//   Symbol                      {"@symbol": <name as a string>}
//   Array                       an array; with instance variables {"@value": [...], "@ivars":
//                               {...}}
//   Hash                        {"@hash": [[key, value], ...]}, and "@default": value when it
//                               has a default, "@ivars": {...} when it has instance variables
//   Object                      {"@class": "Game_Actor", "@ivars": {"@name": ..., ...}}
//   Struct                      {"@struct": "Name", "@members": {"x": ..., ...}}
//   a link to an earlier object {"@link": n}, the dump's n-th object (from 0) in the order
//                               Marshal registers them
//   _dump                       {"@class": "Table", "@dump": "<hex>"}
//   marshal_dump, data          {"@class": "Name", "@marshal_dump": value} or "@data": value
//   Regexp                      {"@regexp": "source", "@options": n}, and "@ivars" as a Hash
//                               (a _dump's too)
//   Class, Module               {"@class_name": "Name"}, {"@module_name": "Name"}
//   a String, Array, Hash or Regexp of a subclass
//                               {"@class": "Name", "@value": <as above>}
//   Bignum of over 256 bytes    {"@bignum": "<sign and hex digits>"}, e.g. "-0x1f00..."
//
// A name that is an object's key (an instance variable's, a struct member's) is a JSON string:
// "@bytes:<hex>" when its bytes are not UTF-8 (or themselves begin with "@bytes:"); a class's
// name in a value's place is written as a String is. Every object Marshal registers is written
// (an encoding's name among a string's variables too), so that each link names a value of the
// output; only a Symbol's own encoding is left out. Hex is lower case, most significant digit
// first for a Bignum, byte by byte otherwise. Modules a value was extended with are left out.

#include <functional>
#include <string_view>

#include "gamedata/game_names.h"
#include "marshal/marshal_index.h"

namespace tessaric {

// Takes the text in pieces; false when it could not be written.
using JsonSink = std::function<bool(std::string_view)>;

// Every dump of the save, as one array. False when the sink failed. With the game's `names`, an
// integer that is an id the game names (a general, an item, weapon or armour, a skill, class or
// state, a switch or variable by its index: value_names.h) is written with its name,
// {"@value": 3, "@label": "关羽"}, as a value and as a hash's key.
bool WriteSaveJson(const MarshalIndex& index, const JsonSink& sink,
                   const GameNames* names = nullptr);
// One value and everything below it.
bool WriteValueJson(const MarshalIndex& index, MarshalNode node, const JsonSink& sink);

}  // namespace tessaric
