// Feeds two saves made of arbitrary bytes (the first byte says where the second begins) to the
// comparison, its labels and the names of its values. Beyond the sanitizers' own findings it stops
// when a save differs from itself, when a row's kind and values (or names) disagree, or when
// comparing the other way round finds other rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "diff/save_diff.h"
#include "support/small_game.h"

namespace {

using tessaric::DifferenceKind;
using tessaric::IndexedSave;
using tessaric::SaveDifferences;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::size_t Count(const SaveDifferences& differences, DifferenceKind kind) {
    std::size_t count = 0;
    for (std::size_t row = 0; row < differences.size(); ++row) {
        count += differences.Kind(row) == kind ? 1 : 0;
    }
    return count;
}

// The bytes with their index; none when they are not a well-formed save.
std::optional<IndexedSave> Indexed(tessaric::ByteView bytes) {
    auto owned = std::make_shared<const tessaric::Bytes>(bytes.begin(), bytes.end());
    tessaric::IndexedStructure indexed = tessaric::IndexMarshalStructure(*owned);
    if (!indexed.index) return std::nullopt;
    return IndexedSave{std::move(owned),
                       std::make_shared<const tessaric::MarshalIndex>(std::move(*indexed.index))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tessaric::GameNames kGame = tessaric::test::SmallGame();
    if (size < 2) return 0;
    const std::size_t split = 1 + data[0] * (size - 1) / 256;
    const tessaric::ByteView first(data + 1, split - 1);
    const tessaric::ByteView second(data + split, size - split);
    const std::optional<IndexedSave> a = Indexed(first);
    const std::optional<IndexedSave> b = Indexed(second);
    if (!a || !b) return 0;

    Require(tessaric::DiffSaves(*a, *a).empty());
    const SaveDifferences forth = tessaric::DiffSaves(*a, *b);
    const SaveDifferences back = tessaric::DiffSaves(*b, *a);
    for (std::size_t row = 0; row < forth.size(); ++row) {
        const tessaric::Difference difference = forth.Texts(row);
        Require(!difference.path.empty());
        Require(difference.kind != DifferenceKind::kAdded ||
                difference.before == tessaric::ShownValue());
        Require(difference.kind != DifferenceKind::kRemoved ||
                difference.after == tessaric::ShownValue());
        // labels and names read the rows' places in both saves, with a game's names and without
        for (const tessaric::GameNames* names :
             {&kGame, static_cast<const tessaric::GameNames*>(nullptr)}) {
            const tessaric::DifferenceNames named = forth.Names(row, names);
            Require(difference.kind != DifferenceKind::kAdded || named.before.empty());
            Require(difference.kind != DifferenceKind::kRemoved || named.after.empty());
        }
    }
    Require(Count(forth, DifferenceKind::kAdded) == Count(back, DifferenceKind::kRemoved));
    Require(Count(forth, DifferenceKind::kRemoved) == Count(back, DifferenceKind::kAdded));
    Require(Count(forth, DifferenceKind::kChanged) == Count(back, DifferenceKind::kChanged));
    return 0;
}
