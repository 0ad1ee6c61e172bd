#pragma once
// The structure page's edits made twice: by the editor's core on the bytes, and by Ruby on the
// loaded objects, dumped again with Marshal.dump (tests/fixtures/edit_objects.rb).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/ruby_save.h"
#include "tree/value_parsing.h"

namespace tessaric::test {

// The positions of the children that lead from a dump's root to a value.
using ChildPath = std::vector<std::size_t>;

// The node a path leads to: a hash entry's value, or its key when `key` is set.
std::optional<MarshalNode> NodeAt(const MarshalIndex& index, std::size_t dump,
                                  const ChildPath& path, bool key = false);

// Edits named by paths, kept both as the core's edits and as Ruby's.
class EditPlan {
  public:
    explicit EditPlan(const MarshalIndex& index) : index_(&index) {}

    void Set(std::size_t dump, const ChildPath& path, const StructureValue& value);
    // An element in front of the child `before` of an array, or at the end; or a hash's entry.
    void Add(std::size_t dump, const ChildPath& collection, std::optional<std::size_t> before,
             const std::optional<StructureValue>& key, const StructureValue& value);
    void Remove(std::size_t dump, const ChildPath& collection, std::size_t at);

    const StructureEdits& edits() const { return edits_; }
    // The edits as edit_objects.rb reads them.
    std::string Json() const;

  private:
    const MarshalIndex* index_;
    StructureEdits edits_;
    std::vector<std::string> json_;
};

// Ruby's edit of the save's loaded objects, dumped again.
class RubyEdits {
  public:
    RubyEdits() : ruby_("edit_objects.rb") {}
    Bytes Edited(ByteView save, const EditPlan& plan);

  private:
    RubySession ruby_;
};

}  // namespace tessaric::test
