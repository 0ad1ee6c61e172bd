// Times one edit of each page's kind on the saves load_bench reads (bench_saves.rb), made as the
// window makes it: through the one document, which writes the edit into its bytes and reads
// every page's values again from them. Each figure is the fastest of several runs, as a ratio to
// the floor of one read of the file and one scan of it (bench_files.h), measured in the same run.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench_files.h"
#include "document/item_stock.h"
#include "document/save_commands.h"
#include "document/save_document.h"
#include "document_holder.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using bench::SaveSpec;
constexpr SaveSpec kSaveSpecs[] = {{"map16m", "map", 16 << 20}, {"values8m", "values", 8 << 20}};
constexpr int kRuns = 7;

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

int Run() {
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const TextCodec codec;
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

}  // namespace
}  // namespace tessaric

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    return tessaric::Run();
}
