#pragma once
// What every page of the tab control is to the window: it shows the document whenever one is
// loaded and again, keeping its place, whenever an edit, undo or redo changed it; it shows where
// an edit was made when an undo or redo comes back to it. A page's save button writes every edit
// of the document, whichever page made it.

#include <QRect>
#include <QWidget>
#include <optional>

#include "document/save_document.h"

class QPushButton;

namespace tessaric {

class DocumentHolder;
class SaveFlow;
struct EditPlace;

class Page : public QWidget {
    Q_OBJECT
  public:
    // `edits`: the page whose edits this page makes; none for a page that makes none.
    Page(DocumentHolder& holder, SaveFlow& saveFlow, std::optional<EditPage> edits,
         QWidget* parent = nullptr);

    std::optional<EditPage> editPage() const { return edits_; }
    // An undo or redo came back to an edit made here: the edited row is selected.
    virtual void ShowPlace(const EditPlace& place);

  protected:
    // Part of every load.
    virtual void ShowDocument() = 0;
    // After an edit, undo or redo changed the document; by default the whole page is shown again.
    virtual void ShowEdits() { ShowDocument(); }
    // The page's save button at its place in the design: enabled while there is something to
    // save, its tooltip saying what it does or why it cannot.
    QPushButton* MakeSaveButton(QWidget* parent, const char* name, QRect place,
                                const QString& accessibleName);

    const SaveDocument& document() const;
    DocumentHolder& holder_;
    SaveFlow& saveFlow_;

  private:
    const std::optional<EditPage> edits_;
};

}  // namespace tessaric
