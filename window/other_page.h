#pragma once
// The page 其他: the money box (编辑框3) with its save button (按钮11), and 按钮5
// "解锁剧情限定武将", which lifts the story's restrictions on who may join or leave the party.

#include <QObject>

#include "document/save_document.h"

class QLineEdit;
class QPushButton;

namespace tessaric {

class SaveFlow;
class TabControl;

class OtherPage : public QObject {
  public:
    OtherPage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow);

    // Part of every load: the money, or an empty box when its form cannot be read.
    void Show();
    QPushButton* saveButton() const { return saveButton_; }

    void SaveMoney();
    void UnlockStoryGenerals();

  private:
    // Keeps the box between 0 and 999999 as it changes and stores its value in the document.
    void CorrectAndStoreMoney();

    SaveDocument& document_;
    SaveFlow& saveFlow_;
    QLineEdit* moneyBox_;
    QPushButton* saveButton_;
};

}  // namespace tessaric
