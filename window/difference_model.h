#pragma once
// The differences between a version of the save and the current save as a table: what the
// place means to a player, the version's value, the current value (each with the name the game
// gives it), and the place's path. Texts are made as rows are shown, so that a hundred
// thousand rows cost no more than the rows on the screen.

#include <QAbstractTableModel>
#include <cstddef>
#include <memory>
#include <optional>

#include "diff/save_diff.h"

namespace tessaric {

class DifferenceModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kLabel, kVersionValue, kCurrentValue, kPath, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetDifferences(SaveDifferences differences);
    // The game's names the rows show from now on.
    void SetGameNames(std::shared_ptr<const GameNames> names);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    // What the row's place and values mean. A row's cells are asked for one after another: the
    // row asked for last keeps its names.
    const DifferenceNames& NamesOf(std::size_t row) const;

    SaveDifferences differences_;
    std::shared_ptr<const GameNames> names_;
    mutable std::optional<std::size_t> namedRow_;
    mutable DifferenceNames named_;
};

}  // namespace tessaric
