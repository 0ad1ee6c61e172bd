// Feeds arbitrary bytes to the Marshal structure check. Beyond the sanitizers' own findings it
// stops on any answer that breaks the check's contract.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "marshal/marshal_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tessaric::ByteView bytes(data, size);
    const tessaric::StructureCheck check = tessaric::CheckMarshalStructure(bytes);
    if (check.ok) {
        // A pass is a whole save: at least one dump of version 4.8 that ends at the end.
        if (size < 3 || data[0] != 0x04 || data[1] != 0x08) std::abort();
        if (check.offset != size || check.fault != tessaric::StructureFault::kNone) std::abort();
    } else {
        if (check.offset > size || check.fault == tessaric::StructureFault::kNone) std::abort();
    }
    // The answer depends on the bytes alone.
    const tessaric::StructureCheck again = tessaric::CheckMarshalStructure(bytes);
    if (again.ok != check.ok || again.offset != check.offset || again.fault != check.fault) {
        std::abort();
    }
    return 0;
}
