#pragma once
// The text-changed rules of the number boxes.

#include <QLineEdit>
#include <string>
#include <string_view>

namespace tessaric {

// Applies a clamp rule (text in, corrected text out) to a box. A correction raises the box's
// text-changed handler again, nested, before this returns.
template <typename Rule>
void CorrectBoxText(QLineEdit* box, Rule rule) {
    const std::string text = box->text().toStdString();
    const std::string corrected = rule(std::string_view(text));
    if (corrected != text) box->setText(QString::fromStdString(corrected));
}

}  // namespace tessaric
