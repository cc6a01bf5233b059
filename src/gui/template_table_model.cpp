#include "template_table_model.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "library/template_list_edits.h"

namespace quippa {

void TemplateTableModel::setTemplates(const QList<TemplateRecord>& templates) {
    beginResetModel();
    m_templates = templates;
    endResetModel();
}

int TemplateTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_templates.size());
}

QVariant TemplateTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_templates.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_templates.at(index.row()).title.simplified();
    return {};
}

Qt::ItemFlags TemplateTableModel::flags(const QModelIndex& index) const {
    // Titles are edited in the title field, not in the table.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QMimeData* TemplateTableModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    // Only the first dragged row moves. The process id keeps the rows of
    // another running Quippa out.
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << qint64(QCoreApplication::applicationPid()) << qint64(indexes.first().row());
    auto* data = new QMimeData;
    data->setData(QLatin1String(RowMimeType), payload);
    return data;
}

std::optional<qsizetype> TemplateTableModel::draggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(QLatin1String(RowMimeType))) return std::nullopt;
    QDataStream stream(data->data(QLatin1String(RowMimeType)));
    qint64 pid = 0;
    qint64 row = -1;
    stream >> pid >> row;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() ||
        pid != QCoreApplication::applicationPid() || row < 0 || row >= m_templates.size())
        return std::nullopt;
    return row;
}

bool TemplateTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                         const QModelIndex& parent) const {
    // Between rows only: a drop onto a row has no place to go.
    return action == Qt::MoveAction && !parent.isValid() && draggedRow(data).has_value();
}

bool TemplateTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    const qsizetype from = *draggedRow(data);
    const qsizetype dropRow = row < 0 ? m_templates.size() : row;  // below the last row
    QList<TemplateRecord> moved = m_templates;
    const qsizetype to = moveTemplate(moved, from, dropRow);
    if (to < 0) return false;
    setTemplates(moved);
    Q_EMIT rowMoved(from, to);
    // Moved here already; the view must not remove the source row as well.
    return false;
}

}  // namespace quippa
