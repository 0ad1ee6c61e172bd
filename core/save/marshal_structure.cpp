/*
 * Checks a save's structure by a full walk whose reports are discarded.
 */
#include "save/marshal_structure.h"

#include "save/marshal_walk.h"

namespace tessaric {

StructureCheck CheckMarshalStructure(ByteView bytes) {
    marshal::NoRecorder recorder;
    return marshal::DumpWalker(bytes, recorder).Run();
}

}  // namespace tessaric
