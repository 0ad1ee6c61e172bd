#pragma once
// The game's names for the open save: its game folder, found beside the save or chosen by the
// player ("游戏文件夹…", remembered per save folder), read off the window's thread so that a large
// archive never stops the window. Pages ask for the names read last and listen for new ones.

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <vector>

#include "gamedata/game_data.h"

namespace tessaric {

class GameNamesReader : public QObject {
    Q_OBJECT
  public:
    explicit GameNamesReader(QObject* parent = nullptr);
    ~GameNamesReader() override;  // waits for a read that is running

    // The names read last: empty before the first read ends and where none were found.
    std::shared_ptr<const GameNames> names() const { return names_; }
    // What the last read found; none before the first read ends or without a game folder.
    const GameData* data() const { return data_.get(); }

    // Reads the game folder of the save (the one chosen for its folder, else the one found
    // beside it), unless that is the folder read last.
    void FollowSave(const QString& savePath);
    // The folder the player chose for the saves beside `savePath`: remembered, and read.
    void ChooseFolder(const QString& savePath, const QString& folder);
    // The folder chosen or found for the save; empty when none.
    static QString GameFolderFor(const QString& savePath);
    // Waits until no read is running and its names are taken (tests, the command line).
    void WaitForNames();

  signals:
    // New names were read (or none found): every page shows them.
    void NamesChanged();

  private:
    void Read(const QString& folder);
    void Take(std::shared_ptr<const GameData> data);

    QString folder_;  // the folder read last or being read; empty for none
    std::shared_ptr<const GameNames> names_ = std::make_shared<GameNames>();
    std::shared_ptr<const GameData> data_;
    std::vector<QThread*> running_;  // the reads not yet ended, the last begun last
    std::uint64_t reads_ = 0;        // counts the reads begun: only the last one's names are taken
};

}  // namespace tessaric
