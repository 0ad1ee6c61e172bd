#include "page.h"

#include <QPushButton>

#include "document_holder.h"

namespace tessaric {

Page::Page(DocumentHolder& holder, std::optional<EditPage> edits, QWidget* parent)
    : QWidget(parent), holder_(holder), edits_(edits) {
    connect(&holder, &DocumentHolder::Loaded, this, [this] { ShowDocument(); });
    connect(&holder, &DocumentHolder::EditsRestored, this, [this](EditPage page) {
        if (page == edits_) ShowEdits();
    });
}

bool Page::HasUnsavedEdits() const { return edits_ && document().IsModified(*edits_); }

void Page::Save() {
    QPushButton* const button = saveButton();
    if (button != nullptr && button->isEnabled()) button->click();
}

QUndoStack* Page::undoSteps() const { return edits_ ? holder_.UndoSteps(*edits_) : nullptr; }

const SaveDocument& Page::document() const { return holder_.document(); }

}  // namespace tessaric
