#include "difference_model.h"

namespace tessaric {

void DifferenceModel::SetDifferences(SaveDifferences differences) {
    beginResetModel();
    differences_ = std::move(differences);
    endResetModel();
}

int DifferenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(differences_.size());
}

int DifferenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DifferenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const DifferenceKind kind = differences_.Kind(row);
    if (role == Qt::ToolTipRole && index.column() == kPath) {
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
        case kPath:
            return QString::fromStdString(differences_.Path(row));
        case kVersionValue:
            return kind == DifferenceKind::kAdded
                       ? QStringLiteral("（无）")
                       : QString::fromStdString(differences_.Before(row));
        default:
            return kind == DifferenceKind::kRemoved
                       ? QStringLiteral("（无）")
                       : QString::fromStdString(differences_.After(row));
    }
}

QVariant DifferenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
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
