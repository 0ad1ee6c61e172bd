// Times the one-click edits of the page 道具 and the page 六围 against the floor of reading the
// save once (bench_files.h), on a save bench_saves.rb builds: "全部加入" of 1,000 known items into
// an empty @items, and "全部武将全部最大" over 500 generals, each made as the editor makes it: the
// command's splices made in the document's bytes in place, and taken back (untimed) for the next
// run. Prints each as a ratio to the floor, measured in the same run.

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "bench_files.h"
#include "document/item_stock.h"
#include "document/save_commands.h"
#include "tables/roster.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

constexpr int kRuns = 15;
constexpr int kGenerals = 500;
constexpr std::int32_t kKnownItems = 1000;

int Run() {
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QString path = folder.filePath("party.sav");
    QStringList arguments{"party", QString::number(kGenerals), path};
    for (const std::string_view name : AttributeRoster()) {
        arguments << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    bench::RunRuby(arguments);
    const bench::FileBuffer file = bench::ReadIntoOneBuffer(path);
    const TextCodec codec;
    // room for the edits, so that making them in place never moves the buffer the index reads
    SaveImage bytes;
    bytes.reserve(2 * file.size);
    bytes.assign(file.View().begin(), file.View().end());
    SaveDocument document = BuildDocument(path, std::move(bytes), codec);
    // the file's bytes apart, as after an edit, so the document's own keep that room
    document.fileBytes = std::make_shared<const SaveImage>(document.bytes.Image());
    // the page lists one general per roster name, however many records bear it
    const std::size_t listed = std::min<std::size_t>(kGenerals, AttributeRoster().size());
    if (!document.index || document.generals.size() != listed) {
        std::fprintf(stderr, "the save was not read as built (%zu generals, %zu expected)\n",
                     document.generals.size(), listed);
        return 1;
    }
    std::vector<std::int32_t> known(kKnownItems);
    std::iota(known.begin(), known.end(), 1);

    // the edit made, timed; then taken back, untimed
    const auto timeEdit = [&](const std::function<Change()>& edit) {
        double best = 1e300;
        for (int run = 0; run < kRuns; ++run) {
            std::vector<Splice> takeBack;
            const double ms = bench::BestMs(1, [&] {
                Change change = edit();
                if (change.Refused()) std::abort();
                takeBack = ApplySplices(document.bytes.Writable(), std::move(change.splices));
            });
            if (takeBack.empty()) std::abort();  // every run changes the bytes
            ApplyOrderedSplices(document.bytes.Writable(), std::move(takeBack));
            // as once the document is read again, no edit waits
            document.structureEdits = {};
            best = std::min(best, ms);
        }
        return best;
    };
    const double floor = bench::BestMs(kRuns, [&] { bench::Floor(path); });
    const double addAll = timeEdit([&] {
        document.structureEdits = AddAllItems(ReadItemStock(document, ItemKind::kItems), {}, known);
        return SaveStructure(document);
    });
    const double maxAll = timeEdit([&] {
        for (GeneralEntry& general : document.generals) MaxAttributes(general.values);
        return SaveAttributes(document);
    });
    std::printf("save: %zu bytes, floor %.3f ms\n", file.size, floor);
    std::printf("全部加入 of %d items: %.3f ms, %.2fx the floor\n", kKnownItems, addAll,
                addAll / floor);
    std::printf("全部武将全部最大 of %zu generals (%d records): %.3f ms, %.2fx the floor\n", listed,
                kGenerals, maxAll, maxAll / floor);
    return 0;
}

}  // namespace
}  // namespace tessaric

int main() { return tessaric::Run(); }
