/*
 * Ties a page to the holder's signals, Loaded leading to ShowDocument and Changed to ShowEdits,
 * and builds a save button that follows Loaded and ModifiedChanged and hands a click to the save
 * flow.
 */
#include "page.h"

#include <QPushButton>

#include "document_holder.h"
#include "layout.h"
#include "save_flow.h"

namespace tessaric {

Page::Page(DocumentHolder& holder, SaveFlow& saveFlow, std::optional<EditPage> edits,
           QWidget* parent)
    : QWidget(parent), holder_(holder), saveFlow_(saveFlow), edits_(edits) {
    // Both lambdas reach virtual methods of the derived page, so they may run only on later
    // signals; the constructor itself shows nothing.
    connect(&holder, &DocumentHolder::Loaded, this, [this] { ShowDocument(); });
    connect(&holder, &DocumentHolder::Changed, this, [this] { ShowEdits(); });
}

void Page::ShowPlace(const EditPlace&) {}

QPushButton* Page::MakeSaveButton(QWidget* parent, const char* name, QRect place,
                                  const QString& accessibleName) {
    auto* button = Make<QPushButton>(parent, name, place, QStringLiteral("保  存"));
    button->setAccessibleName(accessibleName);
    const auto update = [this, button] {
        const bool open = document().IsOpen();
        button->setEnabled(open && holder_.IsModified());
        button->setToolTip(!open ? QStringLiteral("请先打开存档")
                           : holder_.IsModified()
                               ? QStringLiteral("把所有页面的修改写入存档（Ctrl+S）")
                               : QStringLiteral("没有未保存的修改"));
    };
    // The signals tell only of later changes, so the button's first state is set here.
    update();
    connect(&holder_, &DocumentHolder::Loaded, button, update);
    connect(&holder_, &DocumentHolder::ModifiedChanged, button, update);
    connect(button, &QPushButton::clicked, this, [this] { saveFlow_.Save(); });
    return button;
}

const SaveDocument& Page::document() const { return holder_.document(); }

}  // namespace tessaric
