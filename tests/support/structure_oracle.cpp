/*
 * Makes the same edits in two forms, so that a test can compare the core's result with Ruby's.
 * EditPlan finds the nodes for the given paths with NodeAt, and records a core edit and a JSON
 * object for each edit. RubyEdits writes the save to a file, sends the JSON to a running script as
 * one request line, and reads back the file Ruby wrote.
 */
#include "support/structure_oracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

namespace tessaric::test {
namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Writes the value with a type tag, so that Ruby can tell the integer 1 from the float 1.0 or the
// text "1". A value of none of the four tested types becomes nil.
std::string ValueJson(const StructureValue& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        return "{\"t\":\"int\",\"v\":" + std::to_string(*integer) + "}";
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return "{\"t\":\"str\",\"v\":" + Quoted(*text) + "}";
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        return std::string("{\"t\":\"bool\",\"v\":") + (*flag ? "true" : "false") + "}";
    }
    if (const auto* number = std::get_if<double>(&value)) {
        char bits[24];
        // Floats travel as their 64 bits in hexadecimal, 1.0 as 3ff0000000000000, so no rounding
        // to decimal digits can change them, and -0.0 and NaN survive too.
        std::snprintf(bits, sizeof bits, "%016llx",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(*number)));
        return std::string("{\"t\":\"float\",\"bits\":\"") + bits + "\"}";
    }
    return "{\"t\":\"nil\"}";
}

std::string PathJson(const ChildPath& path) {
    std::string json = "[";
    for (const std::size_t position : path) {
        // A size above 1 means that something follows the "[", so a comma is due: {2, 0} gives
        // "[2,0]", an empty path "[]".
        json += (json.size() > 1 ? "," : "") + std::to_string(position);
    }
    return json + "]";
}

// Leaves the object open: the caller appends its own fields and the closing brace.
std::string EditJson(const char* op, std::size_t dump, const ChildPath& path) {
    return std::string("{\"op\":\"") + op + "\",\"dump\":" + std::to_string(dump) +
           ",\"path\":" + PathJson(path);
}

}  // namespace

std::optional<MarshalNode> NodeAt(const MarshalIndex& index, std::size_t dump,
                                  const ChildPath& path, bool key) {
    // A dump or child position out of range gives nullopt; an empty path gives the dump's root.
    if (dump >= index.Dumps().size()) return std::nullopt;
    MarshalNode node = index.Dumps()[dump].Root();
    for (std::size_t step = 0; step < path.size(); ++step) {
        MarshalIndex::ChildReader reader = index.Children(node);
        std::optional<MarshalChild> child;
        // The reader only goes forward, so the child at position 2 is reached by reading three
        // children.
        for (std::size_t i = 0; i <= path[step]; ++i) {
            child = reader.Next();
            if (!child) return std::nullopt;
        }
        // The key is taken only at the last step; the steps before it go through values. A child
        // without a key, such as an array's element, gives its value even when `key` is set.
        node = key && step + 1 == path.size() && child->key ? *child->key : child->value;
    }
    return node;
}

void EditPlan::Set(std::size_t dump, const ChildPath& path, const StructureValue& value) {
    // Paths are resolved in the index the plan was made with, which edits do not change: positions
    // count the children as they were before the plan's other edits. The index must outlive the
    // plan.
    const std::optional<MarshalNode> node = NodeAt(*index_, dump, path);
    // Returns before either list grows, so the core's edits and Ruby's stay the same in number and
    // order.
    ASSERT_TRUE(node.has_value());
    edits_.values.push_back({*node, value});
    json_.push_back(EditJson("set", dump, path) + ",\"value\":" + ValueJson(value) + "}");
}

void EditPlan::Add(std::size_t dump, const ChildPath& collection, std::optional<std::size_t> before,
                   const std::optional<StructureValue>& key, const StructureValue& value) {
    const std::optional<MarshalNode> node = NodeAt(*index_, dump, collection);
    ASSERT_TRUE(node.has_value());
    // Adds are numbered from 1 in the order they are made.
    ElementAdd add{static_cast<std::uint32_t>(edits_.adds.size() + 1), *node, std::nullopt, key,
                   value};
    if (before) {
        // The neighbour is named by the collection's path plus its position: {0} and 2 give {0,
        // 2}.
        ChildPath element = collection;
        element.push_back(*before);
        add.before = NodeAt(*index_, dump, element);
        ASSERT_TRUE(add.before.has_value());
    }
    edits_.adds.push_back(add);
    json_.push_back(EditJson("add", dump, collection) +
                    ",\"before\":" + (before ? std::to_string(*before) : "null") + ",\"key\":" +
                    (key ? ValueJson(*key) : "null") + ",\"value\":" + ValueJson(value) + "}");
}

void EditPlan::Remove(std::size_t dump, const ChildPath& collection, std::size_t at) {
    const std::optional<MarshalNode> node = NodeAt(*index_, dump, collection);
    ChildPath element = collection;
    element.push_back(at);
    // A hash's entry is named by its key node, an array's element by its value node.
    const std::optional<MarshalNode> removed = NodeAt(*index_, dump, element, true);
    ASSERT_TRUE(node.has_value() && removed.has_value());
    edits_.removes.push_back({*node, *removed});
    json_.push_back(EditJson("remove", dump, collection) + ",\"at\":" + std::to_string(at) + "}");
}

std::string EditPlan::Json() const {
    std::string json = "[";
    for (const std::string& edit : json_) json += (json.size() > 1 ? "," : "") + edit;
    return json + "]";
}

Bytes RubyEdits::Edited(ByteView save, const EditPlan& plan) {
    // Both files are reused by later calls in the same test, so the result is returned as bytes.
    const QString in = TempDir() + "/oracle_in.sav";
    const QString out = TempDir() + "/oracle_out.sav";
    WriteBytes(in, save);
    const std::string answer =
        ruby_.Ask("{\"save\":" + Quoted(RubyPath(in)) + ",\"out\":" + Quoted(RubyPath(out)) +
                  ",\"edits\":" + plan.Json() + "}");
    // Anything but "ok" fails the test and shows the plan. The output file is then not read, as it
    // may be missing or left from an earlier call.
    EXPECT_EQ(answer, "ok\n") << plan.Json();
    return answer == "ok\n" ? ReadBytes(out) : Bytes{};
}

}  // namespace tessaric::test
