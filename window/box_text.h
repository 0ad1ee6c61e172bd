#pragma once
// Numbers pass between the boxes and the logic as decimal text.

#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>

#include "save/byte_text.h"

namespace tessaric {

// The numeric value of a box's text; a text that is not a number reads as 0.
inline std::int64_t NumberIn(const QLineEdit* box) {
    return NumberFromText(box->text().toStdString());
}

// Applies a clamp rule (text in, corrected text out) to a box. A correction raises the box's
// text-changed handler again, nested, before this returns.
template <typename Rule>
void CorrectBoxText(QLineEdit* box, Rule rule) {
    const std::string text = box->text().toStdString();
    const std::string corrected = rule(std::string_view(text));
    if (corrected != text) box->setText(QString::fromStdString(corrected));
}

}  // namespace tessaric
