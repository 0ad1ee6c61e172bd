#pragma once
// The page 存档历史: the versions of the open save (the file on disk now, the save as it stood
// before each save of this run, every backup next to it), each with its time and size, newest
// first; the differences of the chosen version to the current save; "恢复此版本" writes it over
// the save through the one save path, and "与其他存档比较…" compares any other save.
//
// Versions are read and compared on a thread of the page's own, so that a large save or a
// hundred thousand differences never hold up the window; the listing is made again when the
// save or its folder changes on disk. A version read for the listing is let go once compared:
// only the chosen one's differences are kept, found again when it is chosen.

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "diff/save_diff.h"
#include "document/save_history.h"
#include "marshal/save_image.h"
#include "page.h"

class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace tessaric {

class DifferenceModel;
class SaveFlow;
class UserInterface;
class DocumentHolder;

class HistoryPage : public Page {
    Q_OBJECT
  public:
    // The versions list's columns.
    enum Column { kVersion, kTime, kSize, kState };

    HistoryPage(DocumentHolder& holder, SaveFlow& saveFlow, UserInterface& userInterface);
    ~HistoryPage() override;

    // The game's names the difference rows show from now on.
    void ShowGameNames(std::shared_ptr<const GameNames> names);
    // The file on disk chosen, compared with the document as edited (listed again).
    void ChooseFileOnDisk();

  protected:
    // Part of every load: the versions are listed and compared again, at once when the page is
    // seen, otherwise once it is.
    void ShowDocument() override;
    // Each key typed is an edit: the versions are compared with the document again once the
    // edits pause for a moment, not once per key.
    void ShowEdits() override;
    void showEvent(QShowEvent* event) override;

  private:
    enum class Source { kDisk, kEarlierSave, kBackup, kOtherSave };
    struct Version {
        Source source;
        QString label;
        QString path;  // the file it is read from; empty for one in memory
        // how the bytes of one in memory are built, on the page's thread
        SaveHistory::Version earlier;
        QDateTime time;
        // Set once compared.
        bool compared = false;
        qint64 size = -1;
        QByteArray digest = {};  // of the bytes compared: rows of one content join
        // without its differences, which are found for the chosen version alone
        VersionComparison comparison = {};
        std::size_t differenceCount = 0;
        QString unreadable = {};  // why the version's file could not be read
    };

    void Refresh();
    // The bytes of a version, read or built on the page's thread; the file's bytes as the
    // document holds them when it holds those (`fileBytes`), none when it cannot be read (why).
    static std::shared_ptr<const Bytes> BytesOf(const Version& version,
                                                const std::shared_ptr<const Bytes>& fileBytes,
                                                QString& unreadable);
    // The current save as the comparisons take it, shared, never copied: the file's bytes while
    // nothing is edited (so that holding them keeps no edit from being made in place), else the
    // document's bytes, which the next edit then copies while a comparison still holds them.
    std::shared_ptr<const Bytes> Current() const;
    void Watch();
    // The results of the comparison numbered `generation`, when it is still the latest.
    void TakeResults(std::uint64_t generation, std::vector<Version> versions);
    static void JoinSameContents(std::vector<Version>& versions);
    void ShowChosen();
    // The differences of the chosen version found on the page's thread, and shown.
    void FindDifferences(const Version& version);
    void Restore();
    static QString NotAGameSave(const Bytes& bytes);
    void CompareOther();
    static QString Key(const Version& version);
    const Version* Chosen() const;
    QString StateText(const Version& version) const;

    UserInterface& userInterface_;

    QTreeWidget* versionList_;
    QLabel* countLabel_;
    QTableView* differenceView_;
    DifferenceModel* model_;
    QPushButton* restoreButton_;
    QPushButton* compareButton_;

    std::vector<Version> versions_;
    QString otherSave_;  // the save chosen by "与其他存档比较…"
    QString listedFor_;  // the save whose versions are listed
    QString chosenKey_;  // which version is chosen, across a new listing
    bool stale_ = true;  // listed before the last load
    std::uint64_t generation_ = 0;
    QString differencesFor_;  // the version, by key, whose differences are shown
    QString findingFor_;      // the version whose differences are being found
    SaveDifferences differences_;
    // The newest listing, as the page's thread sees it: an older one stops.
    std::atomic<std::uint64_t> latestGeneration_ = 0;
    QThreadPool worker_;
    QFileSystemWatcher watcher_;
    QTimer refreshSoon_;  // a listing once the files on disk or the edits stop changing
};

}  // namespace tessaric
