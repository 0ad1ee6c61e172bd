#include "history_page.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "busy_work.h"
#include "difference_model.h"
#include "document/choose_fields.h"
#include "document/save_document.h"
#include "document_holder.h"
#include "file/save_backups.h"
#include "file/save_file.h"
#include "file_texts.h"
#include "marshal/marshal_index.h"
#include "outcome_texts.h"
#include "save_flow.h"
#include "user_interface.h"

namespace tessaric {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// in the list, where the width is short: the year and the seconds in the tooltip
const QString kListedTimeFormat = QStringLiteral("MM-dd HH:mm");

// What tells a version apart across a new listing.
QString KeyOf(int source, const QString& path, const QDateTime& time, bool inMemory) {
    // A version held in memory has no path, so its time is what separates it from the others of
    // its source. For a file the time is left out: a file that was rewritten keeps its key and
    // stays chosen.
    return QString::number(source) + path +
           (inMemory ? time.toString(Qt::ISODateWithMs) : QString());
}

// Returns the control with its own type, so that it can be created, named and assigned in one
// expression. The one name serves both object lookup and accessibility tools.
template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    control->setAccessibleName(QString::fromUtf8(name));
    return control;
}

}  // namespace

HistoryPage::HistoryPage(DocumentHolder& holder, SaveFlow& saveFlow, UserInterface& userInterface)
    : Page(holder, saveFlow, std::nullopt), userInterface_(userInterface) {
    setObjectName(QStringLiteral("存档历史"));
    worker_.setMaxThreadCount(1);

    versionList_ = Named(new QTreeWidget, "历史版本");
    versionList_->setHeaderLabels({QStringLiteral("版本"), QStringLiteral("时间"),
                                   QStringLiteral("大小"), QStringLiteral("与当前存档")});
    versionList_->setRootIsDecorated(false);
    versionList_->setToolTip(
        QStringLiteral("这个存档的各个版本：磁盘上的存档、本次运行中每次保存前的存档和备份；"
                       "选择一个，下面列出它与当前存档的不同"));
    versionList_->setUniformRowHeights(true);
    // Every column in the list's width, at the window's first size too: the time, the size and
    // the comparison as wide as they are written, the version's name in the rest, elided in the
    // middle where it must be and whole in its tooltip. (Only a comparison that failed, a long
    // text, can make the list scroll sideways.)
    QHeaderView* versionColumns = versionList_->header();
    versionColumns->setStretchLastSection(false);
    versionColumns->setSectionResizeMode(QHeaderView::ResizeToContents);
    versionColumns->setSectionResizeMode(kVersion, QHeaderView::Stretch);
    versionList_->setTextElideMode(Qt::ElideMiddle);

    countLabel_ = Named(new QLabel, "差异数");
    model_ = new DifferenceModel(this);
    differenceView_ = Named(new QTableView, "差异");
    differenceView_->setModel(model_);
    differenceView_->setToolTip(QStringLiteral("所选版本与当前存档的不同之处"));
    differenceView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    differenceView_->setWordWrap(false);
    // fixed row heights and no header sized by its contents: no row is measured that is not seen
    differenceView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    differenceView_->verticalHeader()->hide();
    differenceView_->horizontalHeader()->setStretchLastSection(true);
    differenceView_->horizontalHeader()->resizeSection(DifferenceModel::kLabel, 120);

    restoreButton_ = Named(new QPushButton(QStringLiteral("恢复此版本")), "恢复此版本");
    compareButton_ = Named(new QPushButton(QStringLiteral("与其他存档比较…")), "与其他存档比较");
    restoreButton_->setToolTip(
        QStringLiteral("把所选版本写回存档：当前的存档先备份，编辑器中未保存的修改放弃"));
    compareButton_->setToolTip(QStringLiteral("选择另一个存档，列出它与当前存档的不同"));

    // the edits not yet saved, in order; choosing one takes the document back to just after it
    auto* edits = Named(new QUndoView(holder.undoStack()), "未保存的修改");
    edits->setEmptyLabel(QStringLiteral("打开或保存时的存档"));
    edits->setToolTip(
        QStringLiteral("尚未保存的修改，按做出的顺序排列；点击一行，存档回到那次修改之后的样子"
                       "（之后的修改可以再点回来）"));
    // the versions take most of the width, three quarters, and all of it while there are no
    // edits to go back through; the player may move the border
    auto* editsColumn = new QWidget;
    auto* editsLayout = new QVBoxLayout(editsColumn);
    editsLayout->setContentsMargins(0, 0, 0, 0);
    editsLayout->addWidget(new QLabel(QStringLiteral("未保存的修改")));
    editsLayout->addWidget(edits);
    auto* top = new QSplitter;
    top->addWidget(versionList_);
    top->addWidget(editsColumn);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 1);
    top->setChildrenCollapsible(false);
    const auto showEdits = [editsColumn, stack = holder.undoStack()] {
        editsColumn->setVisible(stack->count() > 0);
    };
    connect(holder.undoStack(), &QUndoStack::indexChanged, editsColumn, showEdits);
    showEdits();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(countLabel_, 1);
    buttons->addWidget(compareButton_);
    buttons->addWidget(restoreButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(top, 2);
    layout->addWidget(differenceView_, 3);
    layout->addLayout(buttons);

    connect(versionList_, &QTreeWidget::currentItemChanged, this, [this] {
        const Version* chosen = Chosen();
        if (chosen != nullptr) chosenKey_ = Key(*chosen);
        ShowChosen();
    });
    // The listing follows the files: the save written by another program, a backup added or
    // removed. A burst of changes (a save's temporary file, its rename) is listed once.
    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(300);
    connect(&refreshSoon_, &QTimer::timeout, this, [this] { ShowDocument(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { refreshSoon_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { refreshSoon_.start(); });
    connect(restoreButton_, &QPushButton::clicked, this, [this] { Restore(); });
    connect(compareButton_, &QPushButton::clicked, this, [this] { CompareOther(); });
    Refresh();
}

void HistoryPage::ShowGameNames(std::shared_ptr<const GameNames> names) {
    model_->SetGameNames(std::move(names));
}

HistoryPage::~HistoryPage() {
    // a comparison still running reports to this page
    worker_.clear();
    // clear() removes just the tasks not yet begun; the running one still uses the page and has to
    // end first. Results it has queued are discarded with the page, their context object.
    worker_.waitForDone();
}

// A hidden page costs no reading: it is marked stale here, and showEvent makes the listing when
// the page appears.
void HistoryPage::ShowDocument() {
    stale_ = true;
    if (isVisible()) Refresh();
}

// Uses the timer where ShowDocument lists at once, so that a quick run of edits is compared once,
// after a pause.
void HistoryPage::ShowEdits() {
    stale_ = true;
    if (isVisible()) refreshSoon_.start();
}

void HistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) Refresh();
}

std::shared_ptr<const Bytes> HistoryPage::BytesOf(const Version& version,
                                                  const std::shared_ptr<const Bytes>& fileBytes,
                                                  QString& unreadable) {
    if (version.source == Source::kEarlierSave) return version.earlier.Build();
    // a file that holds what the document was read from is not read again: a backup of the save
    // as it stands, the save on disk
    const FileComparison compared = CompareFile(version.path, *fileBytes);
    if (compared.problem) {
        unreadable = FileProblemText(*compared.problem);
        return nullptr;
    }
    if (compared.same) return fileBytes;
    FileReadResult file = ReadSaveFile(version.path);
    if (!file.ok) {
        unreadable = FileProblemText(file.problem);
        return nullptr;
    }
    return std::make_shared<const Bytes>(std::move(file.bytes));
}

std::shared_ptr<const Bytes> HistoryPage::Current() const {
    if (!holder_.IsModified()) return document().fileBytes;
    return document().bytes.Share();
}

void HistoryPage::Refresh() {
    // what a save or a read under way holds is not joined by the versions: listed after it
    if (IsBusy()) {
        stale_ = true;
        refreshSoon_.start();
        return;
    }
    stale_ = false;
    if (document().path != listedFor_) {
        listedFor_ = document().path;
        otherSave_.clear();
        chosenKey_.clear();
    }
    Watch();
    std::vector<Version> versions;
    if (document().IsOpen()) {
        const QFileInfo disk(document().path);
        versions.push_back({Source::kDisk,
                            QStringLiteral("磁盘上的存档"),
                            disk.absoluteFilePath(),
                            {},
                            disk.lastModified()});
        for (const SaveHistory::Version& earlier : saveFlow_.history().Of(document().path)) {
            Version& version =
                versions.emplace_back(Version{Source::kEarlierSave,
                                              QStringLiteral("第 %1 次保存前").arg(earlier.write),
                                              {},
                                              earlier,
                                              earlier.replaced});
            if (earlier.Held()) continue;
            version.compared = true;
            version.size = static_cast<qint64>(earlier.size);
            version.unreadable = QStringLiteral(
                                     "已不在内存中：保存前的存档在内存中最多共留 %1，"
                                     "更早的只留下时间和大小，不能再比较或恢复；需要时请用备份")
                                     .arg(QLocale::system().formattedDataSize(
                                         static_cast<qint64>(saveFlow_.history().budget())));
        }
        for (const QString& backup : ListBackups(document().path)) {
            const QFileInfo file(backup);
            versions.push_back({Source::kBackup,
                                QStringLiteral("备份 ") + file.fileName(),
                                backup,
                                {},
                                file.lastModified()});
        }
        std::stable_sort(versions.begin() + 1, versions.end(),
                         [](const Version& a, const Version& b) { return a.time > b.time; });
        if (!otherSave_.isEmpty()) {
            const QFileInfo other(otherSave_);
            versions.push_back({Source::kOtherSave,
                                QStringLiteral("其他存档 ") + other.fileName(),
                                otherSave_,
                                {},
                                other.lastModified()});
        }
    }
    compareButton_->setEnabled(document().IsOpen());

    // Read and compared on the page's thread: the current bytes and the versions go with it.
    const std::uint64_t generation = ++generation_;
    latestGeneration_ = generation;
    differencesFor_.clear();
    findingFor_.clear();
    differences_ = {};
    std::shared_ptr<const Bytes> current = Current();
    TakeResults(generation, versions);  // listed at once, compared when the thread is done
    worker_.clear();                    // a listing not yet begun is already out of date
    worker_.start([this, generation, current, fileBytes = document().fileBytes,
                   versions = std::move(versions)]() mutable {
        VersionComparer comparer(current);
        QByteArray fileDigest;
        for (Version& version : versions) {
            if (latestGeneration_ != generation) return;
            if (version.compared) continue;  // let go by the history
            // one version's bytes at a time, let go once compared
            std::shared_ptr<const Bytes> bytes = BytesOf(version, fileBytes, version.unreadable);
            if (!bytes) {
                version.compared = true;
                continue;
            }
            version.size = static_cast<qint64>(bytes->size());
            // the file's bytes, which several versions may be, are hashed once
            QByteArray& digest = bytes == fileBytes ? fileDigest : version.digest;
            if (digest.isEmpty()) {
                digest = QCryptographicHash::hash(
                    QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())),
                    QCryptographicHash::Blake2b_256);
            }
            version.digest = digest;
            version.comparison = comparer.Compare(std::move(bytes));
            version.differenceCount = version.comparison.differences.size();
            // the differences hold both saves: kept for the chosen version alone
            version.comparison.differences = {};
            version.compared = true;
        }
        JoinSameContents(versions);
        QMetaObject::invokeMethod(
            this,
            [this, generation, versions = std::move(versions)]() mutable {
                TakeResults(generation, std::move(versions));
            },
            Qt::QueuedConnection);
    });
}

// One row per content: a version read the same as one listed above it (a backup of the save as
// it was before a write of this run, say) joins that row with its name. Another save chosen for
// comparison keeps its own row.
void HistoryPage::JoinSameContents(std::vector<Version>& versions) {
    std::vector<Version> joined;
    for (Version& version : versions) {
        // Unread versions have an empty digest and match nothing. Without that test they would all
        // compare equal and fall into one row.
        const auto same = std::find_if(joined.begin(), joined.end(), [&](const Version& kept) {
            return !version.digest.isEmpty() && version.source != Source::kOtherSave &&
                   kept.source != Source::kOtherSave && kept.digest == version.digest;
        });
        if (same == joined.end()) {
            joined.push_back(std::move(version));
        } else {
            // The row keeps the source, path and time of the version listed first. A backup with
            // the bytes of the disk file gives "磁盘上的存档、备份 …", and that row counts as the disk
            // file.
            same->label += QStringLiteral("、") + version.label;
        }
    }
    versions = std::move(joined);
}

// Watches the save and its folder (where its backups are); a save replaced by a rename is
// watched again under its name.
void HistoryPage::Watch() {
    QStringList wanted;
    if (document().IsOpen()) {
        const QFileInfo save(document().path);
        wanted << save.absoluteFilePath() << save.absolutePath();
    }
    QStringList watched = watcher_.files() + watcher_.directories();
    wanted.sort();
    watched.sort();
    // Both lists are sorted, so order plays no part. After a rename Qt has dropped the file from
    // the watcher: only the folder is left against a wanted file and folder, they differ, and both
    // are added anew.
    if (watched == wanted) return;
    // Qt prints a warning when given an empty list, hence the two checks.
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    if (!wanted.isEmpty()) watcher_.addPaths(wanted);  // one that cannot be watched is not
}

void HistoryPage::TakeResults(std::uint64_t generation, std::vector<Version> versions) {
    if (generation != generation_) return;
    versions_ = std::move(versions);
    const QSignalBlocker quiet(versionList_);
    versionList_->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (const Version& version : versions_) {
        auto* item = new QTreeWidgetItem(versionList_);
        item->setText(kVersion, version.label);
        item->setToolTip(kVersion, version.label + QLatin1Char('\n') + version.path);
        item->setText(kTime, version.time.toString(kListedTimeFormat));
        item->setToolTip(kTime, version.time.toString(kTimeFormat));
        item->setText(kSize, version.size < 0 ? QString()
                                              : QLocale::system().toString(version.size) +
                                                    QStringLiteral(" 字节"));
        item->setText(kState, StateText(version));
        if (!chosenKey_.isEmpty() && Key(version) == chosenKey_) chosen = item;
    }
    if (chosen != nullptr) versionList_->setCurrentItem(chosen);
    ShowChosen();
}

// The order of the tests matters: a version let go or unreadable is also marked compared and must
// give its reason first, and a failed check is reported before any count.
QString HistoryPage::StateText(const Version& version) const {
    if (!version.compared) return QStringLiteral("正在比较…");
    if (!version.unreadable.isEmpty()) return version.unreadable;
    if (const std::optional<StructureCheck>& failed = version.comparison.failedCheck) {
        return UncomparableText(*failed, version.comparison.onlyCurrentBroken
                                             ? QStringLiteral("当前存档的")
                                             : QStringLiteral("存档"));
    }
    if (version.comparison.same) return QStringLiteral("与当前存档相同");
    return QStringLiteral("%1 处不同").arg(version.differenceCount);
}

QString HistoryPage::Key(const Version& version) {
    return KeyOf(static_cast<int>(version.source), version.path, version.time,
                 version.source == Source::kEarlierSave);
}

// Without a current item the index is -1 and the result null. The pointer leads into versions_ and
// is good only until TakeResults replaces that list.
const HistoryPage::Version* HistoryPage::Chosen() const {
    const int row = versionList_->indexOfTopLevelItem(versionList_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) return nullptr;
    return &versions_[static_cast<std::size_t>(row)];
}

// Runs on a new choice, after each listing and when differences arrive. For a version with 12
// differences the first call empties the table, shows "12 处不同（正在列出…）" and starts the search; the
// call after it finds differencesFor_ equal to the key, fills the table and drops the suffix.
void HistoryPage::ShowChosen() {
    const Version* chosen = Chosen();
    const bool comparable = chosen != nullptr && chosen->compared && chosen->unreadable.isEmpty() &&
                            !chosen->comparison.failedCheck;
    const bool shown = comparable && differencesFor_ == Key(*chosen);
    const bool finding = comparable && !chosen->comparison.same && !shown;
    if (finding) FindDifferences(*chosen);
    // An empty set is passed when nothing is ready, so the previous version's differences do not
    // stay under the new choice.
    model_->SetDifferences(shown ? differences_ : SaveDifferences{});
    if (chosen == nullptr) {
        countLabel_->setText(document().IsOpen()
                                 ? QStringLiteral("选择一个版本，查看它与当前存档的不同")
                                 : QString());
    } else {
        countLabel_->setText(StateText(*chosen) +
                             (finding ? QStringLiteral("（正在列出…）") : QString()));
    }
    // the file on disk is the save itself; another save is only compared. A version that was
    // read is restored over a save that fails the structure check: that is when it is needed.
    const bool read =
        chosen != nullptr && chosen->compared && chosen->size >= 0 && chosen->unreadable.isEmpty();
    // A version equal to the current save has nothing to restore. One with a failed check is
    // offered only when onlyCurrentBroken is set or the document is not well-formed.
    restoreButton_->setEnabled(
        read && !chosen->comparison.same &&
        (comparable || chosen->comparison.onlyCurrentBroken || !document().wellFormed) &&
        (chosen->source == Source::kEarlierSave || chosen->source == Source::kBackup));
}

void HistoryPage::FindDifferences(const Version& version) {
    const QString key = Key(version);
    if (findingFor_ == key) return;
    findingFor_ = key;
    const std::uint64_t generation = generation_;
    worker_.start(
        [this, generation, key, version, current = Current(), fileBytes = document().fileBytes] {
            QString unreadable;
            // a file that cannot be read now changed since it was listed: listed again, it says how
            // it stands now
            std::shared_ptr<const Bytes> bytes = BytesOf(version, fileBytes, unreadable);
            const bool found = bytes != nullptr;
            SaveDifferences differences;
            if (found) differences = VersionComparer(current).Compare(std::move(bytes)).differences;
            QMetaObject::invokeMethod(
                this,
                [this, generation, key, found, differences = std::move(differences)]() mutable {
                    if (generation != generation_ || key != findingFor_) return;
                    findingFor_.clear();
                    if (!found) {
                        ShowDocument();
                        return;
                    }
                    differencesFor_ = key;
                    differences_ = std::move(differences);
                    ShowChosen();
                },
                Qt::QueuedConnection);
        });
}

// Why the bytes are no game save the editor knows: they fail the structure check, or hold no
// party. Empty when they are one.
QString HistoryPage::NotAGameSave(const Bytes& bytes) {
    const IndexedStructure indexed = IndexMarshalStructure(bytes);
    if (!indexed.index) {
        return QStringLiteral("存档结构检查未通过（%1）").arg(StructureCheckText(indexed.check));
    }
    if (!HoldsParty(*indexed.index)) return QStringLiteral("其中找不到队伍（@actors）");
    return {};
}

void HistoryPage::Restore() {
    const Version* chosen = Chosen();
    if (chosen == nullptr || !restoreButton_->isEnabled()) return;
    const QString name =
        QStringLiteral("%1（%2）").arg(chosen->label, chosen->time.toString(kTimeFormat));
    // read or built, and checked, off the window's thread
    struct Found {
        FileReadResult read;
        QString notASave;
    };
    // the listing may be made again meanwhile: the version goes with the work
    const QString path = chosen->path;
    Found found = RunWhileBusy(window(), QStringLiteral("正在读取存档…"), [&, earlier = *chosen] {
        Found version;
        if (const std::shared_ptr<const Bytes> built = earlier.earlier.Build()) {
            version.read.bytes = *built;
            version.read.ok = true;
        } else {
            version.read = ReadSaveFile(earlier.path);
        }
        if (version.read.ok) version.notASave = NotAGameSave(version.read.bytes);
        return version;
    });
    if (!found.read.ok) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning,
                                   ReadFailureText(path, found.read.problem));
        return;
    }
    const QString& notASave = found.notASave;
    const QString warning = notASave.isEmpty()
                                ? QString()
                                : QStringLiteral("此版本不像游戏存档：%1。\n仍要").arg(notASave);
    if (!userInterface_.ConfirmRestore(
            window(), (warning.isEmpty() ? QStringLiteral("用此版本覆盖当前存档？\n%1\n")
                                         : warning + QStringLiteral("用它覆盖当前存档吗？\n%1\n"))
                              .arg(name) +
                          QStringLiteral("当前存档会先备份。"))) {
        return;
    }
    if (saveFlow_.Restore(std::move(found.read.bytes))) {
        userInterface_.ShowMessage(window(), MessageKind::kInformation,
                                   QStringLiteral("已恢复此版本：") + name);
    }
}

void HistoryPage::ChooseFileOnDisk() {
    // Must be put together just as Key does for the disk row, with the absolute path and no time,
    // for TakeResults to select that row.
    chosenKey_ = KeyOf(static_cast<int>(Source::kDisk),
                       QFileInfo(document().path).absoluteFilePath(), {}, false);
    Refresh();
}

void HistoryPage::CompareOther() {
    const std::optional<QString> chosen = userInterface_.ChooseSaveFile(window(), document().path);
    // Cancelling leaves an earlier other save and the present choice as they are.
    if (!chosen || chosen->isEmpty()) return;
    // One other save is held at a time, so a new one takes the place of the last. Its key is set
    // before Refresh, so its row is selected as soon as it is listed.
    otherSave_ = QFileInfo(*chosen).absoluteFilePath();
    chosenKey_ = KeyOf(static_cast<int>(Source::kOtherSave), otherSave_, {}, false);
    Refresh();
}

}  // namespace tessaric
