#pragma once

#include <QList>
#include <QString>

namespace quippa {

// One row of the built-in model table: the id sent as `model` and the model's
// context size in tokens (kept for information; nothing is trimmed by it).
struct ChatModel {
    QString name;
    int maxToken = 0;
};

// The built-in models, in the order of the model setting's index.
QList<ChatModel> chatGPTModelList();

// The row at a stored model index; an index outside the table (a hand-edited
// settings file) means the first row.
ChatModel modelAtIndex(qint64 index);

// The index of the row after the one `index` reads as; after the last row, 0.
qint64 modelIndexAfter(qint64 index);

// The current model by the QuippaModelIndex setting, or the service's model
// that QuippaModelName names (see model_choice.h); the latter's context size is
// unknown (0).
ChatModel currentModel();

}  // namespace quippa
