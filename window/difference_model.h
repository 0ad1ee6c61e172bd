#pragma once
// The differences between a version of the save and the current save as a table: path, the
// version's value, the current value. Texts are made as rows are shown, so that a hundred
// thousand rows cost no more than the rows on the screen.

#include <QAbstractTableModel>

#include "diff/save_diff.h"

namespace tessaric {

class DifferenceModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kPath, kVersionValue, kCurrentValue, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetDifferences(SaveDifferences differences);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    SaveDifferences differences_;
};

}  // namespace tessaric
