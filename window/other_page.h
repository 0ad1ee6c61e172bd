#pragma once
// The page 其他: the money box (编辑框3) with its save button (按钮11), and 按钮5
// "解锁剧情限定武将", which lifts the story's restrictions on who may join or leave the party.

#include "page.h"

class QLineEdit;
class QPushButton;

namespace tessaric {

class DocumentHolder;
class SaveFlow;
class TabControl;

class OtherPage : public Page {
    Q_OBJECT
  public:
    OtherPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow);

    QPushButton* saveButton() const override { return saveButton_; }

    void SaveMoney();
    // The money at its maximum, as one step.
    void MaxMoney();
    void UnlockStoryGenerals();

  protected:
    // The money, or an empty box when its form cannot be read.
    void ShowDocument() override;

  private:
    // The user typed the money: the value in range, as one step while the keys go on.
    void EditMoney(const QString& text);
    // Keeps the box between 0 and 999999 as it changes and stores its value in the document.
    void CorrectAndStoreMoney();

    SaveFlow& saveFlow_;
    QLineEdit* moneyBox_;
    QPushButton* saveButton_;
};

}  // namespace tessaric
