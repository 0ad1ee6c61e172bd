// Times one edit of each page's kind on the saves load_bench reads (bench_saves.rb), made as the
// window makes it: through the one document, which writes the edit into its bytes and reads
// every page's values again from them. Then the one-click edits of the pages 道具 and 六围 on a
// save of 500 generals' records and an empty @items: "全部加入" of 1,000 known items and
// "全部武将全部最大", each as the edit itself (the command's splices made in the bytes in place)
// and as the window makes it. Each figure is the fastest of several runs, as a ratio to the floor
// of one read of the file and one scan of it (bench_files.h), measured in the same run.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "bench_files.h"
#include "document/item_stock.h"
#include "document/save_commands.h"
#include "document/save_document.h"
#include "document_holder.h"
#include "tables/roster.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using bench::SaveSpec;
constexpr SaveSpec kSaveSpecs[] = {{"map16m", "map", 16 << 20}, {"values8m", "values", 8 << 20}};
constexpr int kRuns = 7;
constexpr int kOneClickRuns = 15;
constexpr int kGenerals = 500;
constexpr std::int32_t kKnownItems = 1000;

// One page's edit; `round` makes each run's edit differ from the last one, so that every run
// changes the bytes.
struct PageEdit {
    const char* name;
    EditPage page;
    std::function<void(SaveDocument&, int round)> fields;
    DocumentHolder::Command command;
};

const PageEdit kEdits[] = {
    {"money", EditPage::kOther, [](SaveDocument& d, int round) { d.money = 1000 + round; },
     &SaveMoney},
    {"attribute", EditPage::kAttributes,
     [](SaveDocument& d, int round) { d.generals.front().values[0] = 50 + round % 2; },
     &SaveAttributes},
    {"office order", EditPage::kOffice,
     [](SaveDocument& d, int) { std::swap(d.office.members[0], d.office.members[1]); },
     &SaveOffice},
    {"item count", EditPage::kItems,
     [](SaveDocument& d, int round) {
         d.structureEdits = SetItemCount(ReadItemStock(d, ItemKind::kItems), {}, 1, 1 + round % 2);
     },
     &SaveStructure},
};

int PageEdits(const QTemporaryDir& folder, const TextCodec& codec) {
    std::printf("%-9s %9s %9s |", "save", "bytes", "floor ms");
    for (const PageEdit& edit : kEdits) std::printf(" %12s", edit.name);
    std::printf("   (each: x floor)\n");
    for (const SaveSpec& spec : kSaveSpecs) {
        const QString path = folder.filePath(QString(spec.name) + ".sav");
        bench::RunRuby({"build", spec.kind, QString::number(spec.bytes), path});
        const bench::FileBuffer file = bench::ReadIntoOneBuffer(path);
        DocumentHolder holder(codec);
        holder.Load(BuildDocument(path, SaveImage(file.View().begin(), file.View().end()), codec));
        const SaveDocument& document = holder.document();
        if (!document.index || document.generals.empty() || document.office.members.size() < 2) {
            std::fprintf(stderr, "%s was not read as built\n", spec.name);
            return 1;
        }
        const double floor = bench::BestMs(kRuns, [&] { bench::Floor(path); });
        std::printf("%-9s %9zu %9.3f |", spec.name, file.size, floor);
        for (const PageEdit& edit : kEdits) {
            int round = 0;
            bool refused = false;
            const double ms = bench::BestMs(kRuns, [&] {
                ++round;
                refused = refused ||
                          holder
                              .Edit(
                                  EditPlace(edit.page), QString::fromUtf8(edit.name),
                                  [&](SaveDocument& d) { edit.fields(d, round); }, edit.command)
                              .Refused();
            });
            if (refused || holder.EditCount() == 0) {
                std::fprintf(stderr, "\nthe %s edit was refused\n", edit.name);
                return 1;
            }
            std::printf(" %12.2f", ms / floor);
        }
        std::printf("\n");
    }
    return 0;
}

// A one-click edit: the page's fields set, and the page's command.
struct OneClickEdit {
    const char* name;
    EditPage page;
    DocumentHolder::Fields fields;
    DocumentHolder::Command command;
};

int OneClickEdits(const QTemporaryDir& folder, const TextCodec& codec) {
    const QString path = folder.filePath("party.sav");
    QStringList arguments{"party", QString::number(kGenerals), path};
    for (const std::string_view name : AttributeRoster()) {
        arguments << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    bench::RunRuby(arguments);
    const bench::FileBuffer file = bench::ReadIntoOneBuffer(path);
    const auto read = [&] {
        // room for the edits, so that making them in place never moves the buffer the index reads
        SaveImage bytes;
        bytes.reserve(2 * file.size);
        bytes.assign(file.View().begin(), file.View().end());
        return BuildDocument(path, std::move(bytes), codec);
    };
    SaveDocument document = read();
    // the file's bytes apart, as after an edit, so the document's own keep that room
    document.fileBytes = std::make_shared<const SaveImage>(document.bytes.Image());
    // the page lists one general per roster name, however many records bear it
    const std::size_t listed = std::min<std::size_t>(kGenerals, AttributeRoster().size());
    if (!document.index || document.generals.size() != listed) {
        std::fprintf(stderr, "the save was not read as built (%zu generals, %zu expected)\n",
                     document.generals.size(), listed);
        return 1;
    }
    DocumentHolder holder(codec);
    holder.Load(read());
    std::vector<std::int32_t> known(kKnownItems);
    std::iota(known.begin(), known.end(), 1);
    const OneClickEdit edits[] = {
        {"全部加入", EditPage::kItems,
         [&](SaveDocument& d) {
             d.structureEdits = AddAllItems(ReadItemStock(d, ItemKind::kItems), {}, known);
         },
         &SaveStructure},
        {"全部武将全部最大", EditPage::kAttributes,
         [](SaveDocument& d) {
             for (GeneralEntry& general : d.generals) MaxAttributes(general.values);
         },
         &SaveAttributes},
    };

    const double floor = bench::BestMs(kOneClickRuns, [&] { bench::Floor(path); });
    std::printf(
        "\nparty.sav: %zu bytes, %d generals' records (%zu listed), floor %.3f ms; "
        "+ pages: as the window makes it, every page read again\n",
        file.size, kGenerals, listed, floor);
    std::printf("%10s %8s | %13s %8s   one click\n", "edit ms", "x floor", "+ pages ms", "x floor");
    for (const OneClickEdit& edit : edits) {
        // each run timed, then taken back untimed
        double alone = 1e300;
        double withPages = 1e300;
        for (int run = 0; run < kOneClickRuns; ++run) {
            std::vector<Splice> takeBack;
            alone = std::min(alone, bench::BestMs(1, [&] {
                                 edit.fields(document);
                                 Change change = edit.command(document);
                                 if (change.Refused()) std::abort();
                                 takeBack = ApplySplices(document.bytes.Writable(),
                                                         std::move(change.splices));
                             }));
            if (takeBack.empty()) std::abort();  // every run changes the bytes
            ApplyOrderedSplices(document.bytes.Writable(), std::move(takeBack));
            ReadFields(document, codec);

            withPages =
                std::min(withPages, bench::BestMs(1, [&] {
                             if (holder
                                     .Edit(EditPlace(edit.page), QString::fromUtf8(edit.name),
                                           edit.fields, edit.command)
                                     .Refused()) {
                                 std::abort();
                             }
                         }));
            if (holder.EditCount() != 1) std::abort();
            holder.undoStack()->undo();
        }
        std::printf("%10.3f %8.2f | %13.3f %8.2f   %s\n", alone, alone / floor, withPages,
                    withPages / floor, edit.name);
    }
    return 0;
}

int Run() {
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const TextCodec codec;
    if (const int failed = PageEdits(folder, codec); failed != 0) return failed;
    return OneClickEdits(folder, codec);
}

}  // namespace
}  // namespace tessaric

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    return tessaric::Run();
}
