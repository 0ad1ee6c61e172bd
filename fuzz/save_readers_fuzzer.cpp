// Builds the document of a load from arbitrary bytes and runs every save command on it, so that
// no save, however damaged, makes the editor read or write outside its bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/save_commands.h"
#include "load/roster.h"
#include "text/text_codec.h"

using namespace tessaric;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextCodec codec;
    SaveDocument document = BuildDocument("fuzz.sav", SaveImage(data, data + size), codec);
    document.money = 12345;
    // the load found the records by structure; the byte search reads such saves too
    if (document.index) {
        static const std::vector<ByteView> names = [] {
            std::vector<ByteView> roster;
            for (const std::string_view name : AttributeRoster()) roster.push_back(AsBytes(name));
            return roster;
        }();
        LocateAllRecords(document.bytes, nullptr, names);
    }

    for (const auto command :
         {&SaveTeam, &SaveOffice, &SaveWeapons, &SaveMoney, &UnlockStoryGenerals}) {
        SaveImage edited = document.bytes;
        command(document, edited);
    }
    // the attributes and the unlock write in place: the file keeps its length
    for (const auto command : {&SaveAttributes, &UnlockStoryGenerals}) {
        SaveImage edited = document.bytes;
        command(document, edited);
        if (edited.size() != document.bytes.size()) __builtin_trap();
    }
    return 0;
}
