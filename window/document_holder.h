#pragma once
// The open save's document, held for the whole run, and its one history of edits.
//
// Every edit of every page goes through Edit(): the page's fields are set in the document, the
// page's save command gives the splices that write them, they are made in the document's bytes
// in place, and the document is read again from the new bytes, so every page shows the same
// edited save. Each edit is one step of one undo stack, which keeps the bytes each splice
// replaced; undo and redo put them back in place and tell where the edit was made. The holder
// announces loads, changes, the unsaved state and saves to whoever listens (the pages and the
// window).
//
// The document object itself stays in place for the holder's life, so the pages read it through
// the holder and always see the save that is open now.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/save_commands.h"
#include "document/save_document.h"

class QUndoStack;

namespace tessaric {

class TextCodec;

// Where an edit was made: the page that shows it, and the row it changed.
struct EditPlace {
    explicit EditPlace(EditPage editPage, int editRow = -1, std::string editPath = {})
        : page(editPage), row(editRow), path(std::move(editPath)) {}

    EditPage page;
    int row;  // the member or general of the page's list; -1 for none
    // on the structure page, the path of the row edited (tree_paths.h); on the items page, the
    // variable of the kind edited ("@items")
    std::string path;
};

class DocumentHolder : public QObject {
    Q_OBJECT
  public:
    // Sets the fields of a page in the document, as the user changed them.
    using Fields = std::function<void(SaveDocument&)>;
    // The splices that write the document's fields into its bytes (document/save_commands.h).
    using Command = std::function<Change(const SaveDocument&)>;

    explicit DocumentHolder(const TextCodec& codec, QObject* parent = nullptr);
    ~DocumentHolder() override;

    const SaveDocument& document() const { return document_; }

    // The document of a newly read file (or the empty one): the history of edits starts anew.
    void Load(SaveDocument document);
    // The save path wrote the document's bytes (`bytes`, a copy of them, which the save's history
    // shares) to the file at `fileTime`: they are the file's bytes, and the history of edits
    // starts anew, as undo past a save is not offered.
    void Saved(std::shared_ptr<const SaveImage> bytes, std::filesystem::file_time_type fileTime);
    // An earlier version's `bytes` read into a document of the open save's path; only reads the
    // holder, so it may run on another thread while nothing changes the document.
    SaveDocument ReadVersion(SaveImage bytes) const;
    // The save path wrote `version` (ReadVersion) over the file at `fileTime`: the document is
    // that version, its history of edits started anew.
    void Restored(SaveDocument version, std::filesystem::file_time_type fileTime);
    // The file holds the bytes it held, with a newer time: no change.
    void FileUnchanged(std::filesystem::file_time_type fileTime);

    // One edit of the user's: `fields` applied to the document, `command` giving the splices that
    // write them into the bytes, kept as one undo step named `text`. Consecutive edits with the
    // same `mergeKey` (keys typed into one box) are one step. Refused (nothing changes) when the
    // command refuses or the edited bytes of a well-formed save would not be well formed; an edit
    // that leaves the bytes as they were is no step. Returns the command's outcome.
    Change Edit(const EditPlace& place, const QString& text, const Fields& fields,
                const Command& command, std::optional<int> mergeKey = std::nullopt);

    // The one history of edits since the load or the last save.
    QUndoStack* undoStack() const { return undoStack_; }
    bool IsModified() const;
    // How many edits the document holds that the file does not.
    int EditCount() const;

  signals:
    // A file was read (or the empty state shown): the pages show the new document.
    void Loaded();
    // An edit, undo or redo changed the document: the pages show it, keeping their places.
    void Changed();
    // An undo or redo took the document back or forth across the edit made at `place`.
    void Revisited(const tessaric::EditPlace& place);
    // Edits not yet saved appeared, or were all undone or saved.
    void ModifiedChanged(bool modified);
    // The file was written: `edits` edits reached it.
    void SavedTo(const QString& path, int edits);

  private:
    class EditStep;
    // The splices of an undo or redo made in the bytes, one list after the other, each replaced
    // by the splices that take it back; the page of the edit is told.
    void PutBack(std::span<std::vector<Splice>> edits, const EditPlace& place);

    const TextCodec& codec_;
    SaveDocument document_;
    QUndoStack* undoStack_;
};

}  // namespace tessaric
