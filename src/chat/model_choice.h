#pragma once

#include <QString>
#include <QStringList>

namespace quippa {

// The model the chat requests use: a row of the built-in table, stored as
// QuippaModelIndex, or a model that only the service lists, stored by name as
// QuippaModelName with QuippaModelIndex set to ServiceModelIndex. So a stored
// row keeps its meaning, and a version that knows no service models reads the
// out-of-table index as the first row.
inline constexpr qint64 ServiceModelIndex = -1;

// Each stores the choice and tells the open chat panel.
void chooseTableModel(qint64 row);
// A name that the table holds is stored as its row.
void chooseServiceModel(const QString& name);

// The model menu: the table, then (after a separator) the service's models
// that the table lacks, and which entry shows the current model. A stored
// service model that the service does not (or not yet) list keeps its entry.
struct ModelMenu {
    QStringList tableModels;
    QStringList serviceModels;
    bool selectedIsService = false;
    qsizetype selectedRow = 0;
};
ModelMenu modelMenu(const QStringList& serviceModels);

// The chat models among the ids a service lists, sorted: models for speech,
// images, embeddings and moderation are left out, and so is whatever no model
// id looks like (control characters, absurd lengths); at most a few hundred.
QStringList chatModelIds(const QStringList& ids);

}  // namespace quippa
