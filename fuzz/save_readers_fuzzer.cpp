// Builds the document of a load from arbitrary bytes and runs every save command on it, by
// structure when the bytes pass the check and by the markers as well, so that no save, however
// damaged, makes the editor read or write outside its bytes.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/save_commands.h"
#include "marshal/byte_splice.h"
#include "text/text_codec.h"

using namespace tessaric;

namespace {

// The command's splices made in a copy of the bytes; each must lie within them.
SaveImage Edited(const SaveDocument& document, Change change) {
    for (const Splice& splice : change.splices) {
        if (splice.begin > splice.end || splice.end > document.bytes.size()) __builtin_trap();
    }
    SaveImage edited = document.bytes;
    ApplySplices(edited, std::move(change.splices));
    return edited;
}

void RunCommands(const SaveDocument& document) {
    for (const auto command : {&SaveTeam, &SaveOffice, &SaveWeapons, &SaveMoney}) {
        Edited(document, command(document));
    }
    // with no value edited, the attributes are written as they stand, and the unlock writes
    // ids of one byte over ids of one byte: the file keeps its length
    for (const auto command : {&SaveAttributes, &UnlockStoryGenerals}) {
        if (Edited(document, command(document)).size() != document.bytes.size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextCodec codec;
    SaveDocument document = BuildDocument("fuzz.sav", SaveImage(data, data + size), codec);
    document.money = 12345;
    RunCommands(document);
    if (document.index) {
        document.index.reset();
        ReadFields(document, codec);
        document.money = 12345;
        RunCommands(document);
    }
    return 0;
}
