/*
 * Checks a byte array by running the shared dump walker over it with a recorder that belongs to
 * this call alone, and turns the fault code such a walk reports into fixed English text. The two
 * functions share no state, so a caller can run the check first and ask for the wording only when
 * it fails.
 */
#include "marshal/marshal_structure.h"

#include "marshal/marshal_walk.h"

namespace tessaric {

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// newly added fault. kUnknownType breaks to the final return, which also answers for a value
// outside the enum. The views refer to string literals and stay valid for the whole run.
std::string_view FaultName(StructureFault fault) {
    switch (fault) {
        case StructureFault::kNone:
            return "none";
        case StructureFault::kEmpty:
            return "empty save";
        case StructureFault::kNotMarshal:
            return "not a Marshal 4.8 dump";
        case StructureFault::kTrailingBytes:
            return "bytes after the last dump are not a Marshal 4.8 dump";
        case StructureFault::kEndsEarly:
            return "data ends early";
        case StructureFault::kNegativeLength:
            return "negative length";
        case StructureFault::kLengthPastEnd:
            return "length runs past the end of the data";
        case StructureFault::kVariableCountPastEnd:
            return "instance variable count runs past the end of the data";
        case StructureFault::kNestedTooDeep:
            return "nested too deep";
        case StructureFault::kUserClassCannotWrap:
            return "user class around a value it cannot wrap";
        case StructureFault::kSymbolLinkWithVariables:
            return "symbol link with instance variables";
        case StructureFault::kExpectedSymbol:
            return "expected a symbol";
        case StructureFault::kSymbolLinkAhead:
            return "symbol link to a symbol not yet read";
        case StructureFault::kObjectLinkAhead:
            return "object link to an object not yet read";
        case StructureFault::kModuleWithVariables:
            return "module with instance variables";
        case StructureFault::kUnknownType:
            break;
    }
    return "unknown type byte";
}

// No nesting bound is passed here, unlike the walk IndexMarshalStructure can limit with `deepest`.
// The recorder is a local declared first, so it outlives the temporary walker, which lasts until
// Run() has returned.
StructureCheck CheckMarshalStructure(ByteView bytes) {
    marshal::NoRecorder recorder;
    return marshal::DumpWalker(bytes, recorder).Run();
}

}  // namespace tessaric
