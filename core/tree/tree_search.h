#pragma once
// The search of the save's tree: rows whose name or value contains a text, or integers and floats
// in a range of numbers. It runs in steps, so that a window can run it between its events and
// drop it for the next one, and walks with a stack of its own, however deep a save nests.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_names.h"
#include "marshal/marshal_index.h"
#include "tree/save_tree.h"

namespace tessaric {

// The numbers a query asks for: "=12345", ">1000", ">=1000", "<5", "<=5" or "100..200" (both
// ends included).
struct NumberRange {
    double low;
    double high;
    bool lowIncluded = true;
    bool highIncluded = true;

    bool Holds(double value) const;
};
std::optional<NumberRange> ParseNumberQuery(std::string_view text);

class TreeSearch {
  public:
    // A number query finds the integers and floats in its range, as values or as hash keys; any
    // other text finds the rows whose name or value contains it, or the name the game gives the
    // value or its key (value_names.h; `names` may be null). A user-defined payload is not
    // searched inside. At most `limit` hits, in the order of the bytes.
    TreeSearch(const MarshalIndex& index, std::string text, std::size_t limit,
               const GameNames* names = nullptr);

    // Reads at most `values` more values; true once the search has ended.
    bool Advance(std::size_t values);
    const std::vector<TreeHit>& Hits() const { return hits_; }

  private:
    struct Frame {
        MarshalIndex::ChildReader reader;
        std::uint32_t position = 0;
    };

    void StartDump(std::size_t dump);
    bool Matches(const TreeEntry& entry) const;
    bool NumberMatches(MarshalNode node) const;
    // Where one of the searched byte forms next occurs in the dump's bytes from `begin` on;
    // SIZE_MAX when nowhere.
    std::size_t OccurrenceFrom(std::size_t begin);
    // Whether one occurs in the bytes from `begin` up to `end`; asked with `begin` never going
    // back.
    bool OccursWithin(std::size_t begin, std::size_t end);

    const MarshalIndex& index_;
    std::string text_;
    const GameNames* names_;
    // Whether a name the game gives a value may hold the text: then every row's names are read.
    bool namesMayMatch_ = false;
    std::optional<NumberRange> numbers_;
    // Whether every row that holds the text holds it in its own bytes (see ByteFindable).
    bool byteFindable_ = false;
    // The bytes a matching row holds in its own bytes: the text when it is byte-findable; the
    // forms of an integer when the query asks for exactly one (see IntegerForms).
    std::vector<std::string> forms_;
    std::size_t limit_;
    std::vector<TreeHit> hits_;
    std::size_t nextDump_ = 0;
    // The readers of the values being walked; path_[i] is the value stack_[i + 1] reads.
    std::vector<Frame> stack_;
    std::vector<TreeEntry> path_;
    // In a dump where every matching row holds one of forms_ in its own bytes (no symbol holds
    // the text; no float or bignum can equal the integer), only values whose bytes hold one are
    // read; this is the next place one occurs, SIZE_MAX when none occurs any more.
    bool onlyWhereTextOccurs_ = false;
    std::size_t occurrence_ = 0;
    // Where each form occurs next, as last searched; none before the dump's first search.
    std::vector<std::optional<std::size_t>> formsNext_;
    std::size_t dumpEnd_ = 0;
};

// The whole search at once.
std::vector<TreeHit> SearchTree(const MarshalIndex& index, std::string_view text, std::size_t limit,
                                const GameNames* names = nullptr);

}  // namespace tessaric
