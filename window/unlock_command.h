#pragma once
// 按钮5 "解锁剧情限定武将": lifts the story's restrictions on who may join or leave the party.

namespace tessaric {

class SaveFlow;

class UnlockCommand {
  public:
    explicit UnlockCommand(SaveFlow& saveFlow);
    void UnlockStoryGenerals();

  private:
    SaveFlow& saveFlow_;
};

}  // namespace tessaric
