#pragma once
// What the handlers ask of the person at the screen: a file to open and an acknowledged
// message. Tests replace it to choose files and observe messages without modal dialogs.

#include <QString>
#include <optional>

class QWidget;

namespace tessaric {

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // The save the user picked, or nothing when the dialog was cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) = 0;
    // A message box with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
};

// The open-file dialog 通用对话框1 and a plain message box.
class DesktopInterface : public UserInterface {
  public:
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
};

}  // namespace tessaric
