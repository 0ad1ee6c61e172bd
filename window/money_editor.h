#pragma once
// The money box of the page 其他 (编辑框3) and its save button (按钮11).

namespace tessaric {

struct Controls;
class SaveFlow;

class MoneyEditor {
  public:
    MoneyEditor(const Controls& controls, SaveFlow& saveFlow);

    // Keeps the box between 0 and 999999 as it changes; each correction raises the rule again,
    // which then finds the text in range.
    void ClampMoney();
    // Writes the box's value as the save's money.
    void SaveMoney();

  private:
    const Controls& controls_;
    SaveFlow& saveFlow_;
};

}  // namespace tessaric
