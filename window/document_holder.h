#pragma once
// The open save's document, held for the whole run, and what happens to it: a load replaces its
// contents, every user edit is one undo step of the page it belongs to, and the holder announces
// loads, a page's modified state and saves to whoever listens (the pages and the window).
//
// The document object itself stays in place for the holder's life, so the pages read it through
// the holder and always see the save that is open now.

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "document/save_document.h"

class QUndoGroup;
class QUndoStack;

namespace tessaric {

class DocumentHolder : public QObject {
    Q_OBJECT
  public:
    using Change = std::function<void(SaveDocument&)>;

    explicit DocumentHolder(QObject* parent = nullptr);
    ~DocumentHolder() override;

    const SaveDocument& document() const { return document_; }

    // The document of a newly read file (or the empty one): every page's undo steps start anew.
    void Load(SaveDocument document);
    // Told by the save path once it wrote the file.
    void AnnounceSaved();

    // A user's edit of a page: `change` applied to the document as one undo step named `text`.
    // Consecutive edits with the same `mergeKey` (keys typed into one box) are one step. Nothing
    // happens while no save is open.
    void Edit(EditPage page, const QString& text, Change change,
              std::optional<int> mergeKey = std::nullopt);
    // A value the page itself brings into range while showing it (a stored 105 shown as 100):
    // the document keeps what the page shows, without an undo step or an unsaved edit.
    void Adjust(const Change& change);

    // The undo steps of one page; all steps of all pages form one group, whose active stack the
    // window chooses.
    QUndoStack* UndoSteps(EditPage page) const { return stacks_[static_cast<std::size_t>(page)]; }
    QUndoGroup* undoGroup() const { return group_; }

  signals:
    // A file was read (or the empty state shown): the pages show the new document.
    void Loaded();
    // A page's unsaved edits appeared or were all undone, saved or dropped.
    void ModifiedChanged(tessaric::EditPage page, bool modified);
    // An undo or redo put back an earlier state of the page's edits: the page shows them again.
    void EditsRestored(tessaric::EditPage page);
    // The file was written.
    void Saved(const QString& path);

  private:
    class EditStep;
    // The undo machinery's own restore: no step, then the page is told.
    void Restore(EditPage page, const std::function<void(SaveDocument&)>& restore);

    SaveDocument document_;
    QUndoGroup* group_;
    std::array<QUndoStack*, kEditPageCount> stacks_{};
};

}  // namespace tessaric
