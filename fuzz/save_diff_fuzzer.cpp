// Feeds two saves made of arbitrary bytes (the first byte says where the second begins) to the
// comparison. Beyond the sanitizers' own findings it stops when a save differs from itself, when
// a row's kind and values disagree, or when comparing the other way round finds other rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "diff/save_diff.h"

namespace {

using tessaric::Difference;
using tessaric::DifferenceKind;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::size_t Count(const std::vector<Difference>& differences, DifferenceKind kind) {
    std::size_t count = 0;
    for (const Difference& difference : differences) count += difference.kind == kind ? 1 : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = 1 + data[0] * (size - 1) / 256;
    const tessaric::ByteView first(data + 1, split - 1);
    const tessaric::ByteView second(data + split, size - split);
    const tessaric::IndexedStructure a = tessaric::IndexMarshalStructure(first);
    const tessaric::IndexedStructure b = tessaric::IndexMarshalStructure(second);
    if (!a.index || !b.index) return 0;

    Require(tessaric::DiffSaves(*a.index, *a.index).empty());
    const std::vector<Difference> forth = tessaric::DiffSaves(*a.index, *b.index);
    const std::vector<Difference> back = tessaric::DiffSaves(*b.index, *a.index);
    for (const Difference& difference : forth) {
        Require(!difference.path.empty());
        Require(difference.kind != DifferenceKind::kAdded || difference.before.empty());
        Require(difference.kind != DifferenceKind::kRemoved || difference.after.empty());
    }
    Require(Count(forth, DifferenceKind::kAdded) == Count(back, DifferenceKind::kRemoved));
    Require(Count(forth, DifferenceKind::kRemoved) == Count(back, DifferenceKind::kAdded));
    Require(Count(forth, DifferenceKind::kChanged) == Count(back, DifferenceKind::kChanged));
    return 0;
}
