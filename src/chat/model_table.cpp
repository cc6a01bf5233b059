#include "model_table.h"

#include "core/settings.h"

namespace quippa {

QList<ChatModel> chatGPTModelList() {
    return {
        {QStringLiteral("gpt-3.5-turbo"), 4096},
        {QStringLiteral("gpt-4"), 8192},
        {QStringLiteral("gpt-4o"), 128000},
        {QStringLiteral("gpt-4o-mini"), 128000},
    };
}

namespace {

qint64 rowOfIndex(qint64 index, qsizetype rows) {
    return index >= 0 && index < rows ? index : 0;
}

}  // namespace

ChatModel modelAtIndex(qint64 index) {
    const QList<ChatModel> models = chatGPTModelList();
    return models[rowOfIndex(index, models.size())];
}

qint64 modelIndexAfter(qint64 index) {
    const qsizetype rows = chatGPTModelList().size();
    const qint64 next = rowOfIndex(index, rows) + 1;
    return next < rows ? next : 0;
}

ChatModel currentModel() {
    return modelAtIndex(Settings().integerForKey(keys::ModelIndex));
}

}  // namespace quippa
