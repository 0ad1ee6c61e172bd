/*
 * Serves a set of save differences to a view as a read-only table, composing each cell's text when
 * it is asked for. data() takes values and paths straight from differences_ and names from
 * NamesOf, which caches one row. That cache depends on both the differences and the game names, so
 * replacing either drops it.
 */
#include "difference_model.h"

#include "outcome_texts.h"
#include "value_texts.h"

namespace tessaric {

void DifferenceModel::SetDifferences(SaveDifferences differences) {
    beginResetModel();
    differences_ = std::move(differences);
    // The same row number may now mean another difference, so the cached names must go before the
    // views ask again.
    namedRow_.reset();
    endResetModel();
}

void DifferenceModel::SetGameNames(std::shared_ptr<const GameNames> names) {
    names_ = std::move(names);
    namedRow_.reset();
    // Only texts change, so the rows are kept and views hold on to their selection. An empty table
    // has no last row to build an index from.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

int DifferenceModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(differences_.size());
}

int DifferenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DifferenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const DifferenceKind kind = differences_.Kind(row);
    if (role == Qt::ToolTipRole && index.column() == kLabel) {
        switch (kind) {
            case DifferenceKind::kAdded:
                return QStringLiteral("该版本中没有，当前存档中有");
            case DifferenceKind::kRemoved:
                return QStringLiteral("该版本中有，当前存档中没有");
            case DifferenceKind::kChanged:
                return QStringLiteral("值不同");
        }
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kLabel:
            return QString::fromStdString(DifferenceLabelText(NamesOf(row).label, kind));
        case kVersionValue:
            // An added place has no earlier value, so Before is not asked for one; kRemoved
            // mirrors this for After.
            return kind == DifferenceKind::kAdded
                       ? QStringLiteral("（无）")
                       : QString::fromStdString(WithGameName(
                             ShownValueText(differences_.Before(row)), NamesOf(row).before));
        case kCurrentValue:
            return kind == DifferenceKind::kRemoved
                       ? QStringLiteral("（无）")
                       : QString::fromStdString(WithGameName(
                             ShownValueText(differences_.After(row)), NamesOf(row).after));
        default:
            return QString::fromStdString(differences_.Path(row));
    }
}

const DifferenceNames& DifferenceModel::NamesOf(std::size_t row) const {
    // An empty namedRow_ equals no row, so the first request after a reset always looks the names
    // up. The returned reference holds only until another row is asked for.
    if (namedRow_ != row) {
        named_ = differences_.Names(row, names_.get());
        namedRow_ = row;
    }
    return named_;
}

QVariant DifferenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kLabel:
            return QStringLiteral("内容");
        case kPath:
            return QStringLiteral("路径");
        case kVersionValue:
            return QStringLiteral("该版本的值");
        case kCurrentValue:
            return QStringLiteral("当前的值");
        default:
            return {};
    }
}

}  // namespace tessaric
