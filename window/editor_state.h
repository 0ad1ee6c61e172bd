#pragma once
// The state shared by the handlers between a load and a save. One instance lives as long as
// the window; every load rebuilds everything in it but the file name and the codec.

#include <QString>
#include <memory>
#include <string>

#include "save/save_image.h"
#include "save/section_anchors.h"
#include "text/text_codec.h"

namespace tessaric {

struct EditorState {
    // The file name the open-file dialog keeps for the whole run; empty until a save is chosen.
    QString fileName;

    SaveImage image;
    // Whether the loaded bytes are well-formed Marshal dumps; a save that would break a
    // well-formed file is refused.
    bool imageWellFormed = false;
    SectionAnchors anchors;

    std::string battleMembersCountText;
    int battleMembersLength = 0;
    int weaponKindCount = 0;
    int teamWindowLength = 0;
    int formationWindowLength = 0;

    // The one converter of the run; told to Destroy itself before it is released.
    std::unique_ptr<TextCodec> codec = std::make_unique<TextCodec>();

    EditorState() = default;
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;
    ~EditorState() { codec->Destroy(); }
};

}  // namespace tessaric
