#pragma once
// The design's font. 新宋体 is a Windows font; where the system lacks it, Qt's font matching
// takes the system's font for the same kind of face and language (a CJK serif on a desktop
// with Noto CJK), so no second family is named here.

#include <QFont>

namespace tessaric {

QFont DesignFont(int pixelSize);

}  // namespace tessaric
