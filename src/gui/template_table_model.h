#pragma once

#include <QAbstractListModel>
#include <QList>

#include "library/template_record.h"

namespace quippa {

// The template editor's table: one row per title. Rows are reordered by
// dragging them within the table; anything else dropped on it (text from
// another application, rows of another Quippa) is refused.
class TemplateTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr char RowMimeType[] = "application/x-quippa-template-row";

    using QAbstractListModel::QAbstractListModel;

    void setTemplates(const QList<TemplateRecord>& templates);
    const QList<TemplateRecord>& templates() const { return m_templates; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {QLatin1String(RowMimeType)}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

Q_SIGNALS:
    // A row was dragged from `from` to `to`; the list has the new order.
    void rowMoved(qsizetype from, qsizetype to);

private:
    // The dragged row, when the data is a row of this table.
    std::optional<qsizetype> draggedRow(const QMimeData* data) const;

    QList<TemplateRecord> m_templates;
};

}  // namespace quippa
