#pragma once
// The save, or one value of it, as JSON. Every dump is one element of a top-level array; values
// map as follows, walked with a stack of its own however deep the save nests:
//
//   nil, true, false            null, true, false
//   Integer                     a number
//   Float                       a number with a "." or an exponent ("100.0", "1.5e-07");
//                               {"@float": "inf" | "-inf" | "nan"} for the others
//   String                      a string when its bytes are UTF-8, else {"@bytes": "<hex>"};
//                               its instance variables (its encoding) are left out
//   Symbol                      {"@symbol": <name as a string>}
//   Array                       an array
//   Hash                        {"@hash": [[key, value], ...]}, and "@default": value when it
//                               has a default
//   Object                      {"@class": "Game_Actor", "@ivars": {"@name": ..., ...}}
//   Struct                      {"@struct": "Name", "@members": {"x": ..., ...}}
//   a link to an earlier object {"@link": n}, the dump's n-th object (from 0) in the order
//                               Marshal registers them
//   _dump                       {"@class": "Table", "@dump": "<hex>"}
//   marshal_dump, data          {"@class": "Name", "@marshal_dump": value} or "@data": value
//   Regexp                      {"@regexp": "source", "@options": n}
//   Class, Module               {"@class_name": "Name"}, {"@module_name": "Name"}
//   a String, Array, Hash or Regexp of a subclass
//                               {"@class": "Name", "@value": <as above>}
//   Bignum of over 256 bytes    {"@bignum": "<sign and hex digits>"}, e.g. "-0x1f00..."
//
// Hex is lower case, most significant digit first for a Bignum, byte by byte otherwise. Modules
// a value was extended with are left out.

#include <functional>
#include <string_view>

#include "save/marshal_index.h"

namespace tessaric {

// Takes the text in pieces; false when it could not be written.
using JsonSink = std::function<bool(std::string_view)>;

// Every dump of the save, as one array. False when the sink failed.
bool WriteSaveJson(const MarshalIndex& index, const JsonSink& sink);
// One value and everything below it.
bool WriteValueJson(const MarshalIndex& index, MarshalNode node, const JsonSink& sink);

}  // namespace tessaric
