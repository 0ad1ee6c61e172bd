#include "window/unlock_command.h"

#include "window/save_flow.h"
#include "edit/story_restrictions.h"

namespace tessaric {
namespace {

// What the user is told about an array that could not be unlocked; nothing for the others.
void Explain(UnlockOutcome outcome, std::string_view marker, QStringList& notes) {
    const QString name = QString::fromUtf8(marker.data(), marker.size());
    if (outcome == UnlockOutcome::MissingMarker) {
        notes << QStringLiteral("存档中找不到") + name + QStringLiteral("，未修改");
    }
    if (outcome == UnlockOutcome::UnsupportedElements) {
        notes << name + QStringLiteral(" 中有无法识别的武将编号，未修改");
    }
}

}  // namespace

UnlockCommand::UnlockCommand(SaveFlow& saveFlow) : saveFlow_(saveFlow) {}

void UnlockCommand::UnlockStoryGenerals() {
    saveFlow_.Save([](SaveImage& image) {
        const UnlockResult result = UnlockStoryGeneralsBytes(image);
        Change change;
        Explain(result.join, kCantJoinMarker, change.notes);
        Explain(result.remove, kCantRemoveMarker, change.notes);
        return change;
    });
}

}  // namespace tessaric
