#pragma once
// What every page of the tab control is to the window: it shows the document whenever one is
// loaded, may hold unsaved edits of its own, may have a save button (what Ctrl+S does there) and
// has the undo steps of its edits.

#include <QWidget>
#include <optional>

#include "document/save_document.h"

class QPushButton;
class QUndoStack;

namespace tessaric {

class DocumentHolder;

class Page : public QWidget {
    Q_OBJECT
  public:
    // `edits`: the page's edits in the document; none for a page whose changes are all saved at
    // once.
    Page(DocumentHolder& holder, std::optional<EditPage> edits, QWidget* parent = nullptr);

    bool HasUnsavedEdits() const;
    // The button that writes the page's edits; none for a page without one.
    virtual QPushButton* saveButton() const { return nullptr; }
    // What the save button does, when the page has one that is enabled.
    void Save();
    // None for a page without edits.
    QUndoStack* undoSteps() const;

  protected:
    // Part of every load.
    virtual void ShowDocument() = 0;
    // After an undo or redo put the page's edits back; by default the whole page is shown again.
    virtual void ShowEdits() { ShowDocument(); }

    const SaveDocument& document() const;
    DocumentHolder& holder_;

  private:
    const std::optional<EditPage> edits_;
};

}  // namespace tessaric
