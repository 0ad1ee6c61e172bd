#include "fonts.h"

namespace tessaric {

QFont DesignFont(int pixelSize) {
    QFont font(QStringLiteral("新宋体"));
    // what 新宋体 is: a Song (serif) face; Qt falls back to the system's face of that kind
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace tessaric
