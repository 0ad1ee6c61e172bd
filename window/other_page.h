#pragma once
// The page 其他: the money box (编辑框3) with its save button (按钮11), and 按钮5
// "解锁剧情限定武将", which lifts the story's restrictions on who may join or leave the party.
// Both are edits of the document at once.

#include <cstdint>
#include <optional>

#include "page.h"

class QLineEdit;
class QPushButton;

namespace tessaric {

class DocumentHolder;
class SaveFlow;
class TabControl;
class UserInterface;

class OtherPage : public Page {
    Q_OBJECT
  public:
    OtherPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
              UserInterface& userInterface);

    // The money at its maximum, as one step.
    void MaxMoney();
    // Says how many restrictions it lifted, or that there were none.
    void UnlockStoryGenerals();

  protected:
    // The money, or an empty box when its form cannot be read.
    void ShowDocument() override;

  private:
    // The buttons enabled, and every control's tooltip, as the document allows.
    void ShowCommands();
    // The user typed the money: the value in range, as one step while the keys go on.
    void EditMoney(const QString& text);
    // The money set as one step (steps with the same `mergeKey` are one), or why not.
    void SetMoney(std::int64_t money, std::optional<int> mergeKey);

    UserInterface& userInterface_;
    QLineEdit* moneyBox_;
    QPushButton* maxMoney_;
    QPushButton* unlock_;
};

}  // namespace tessaric
