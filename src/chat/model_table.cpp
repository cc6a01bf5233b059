/*
 * Holds the built-in chat model table and maps stored indices to rows, reading any out-of-range
 * index as row 0. currentModel returns the service model's name when the index is
 * ServiceModelIndex and a name is stored.
 */
#include "model_table.h"

#include "core/settings.h"
#include "model_choice.h"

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
    // With four rows, index 3 gives 4, which wraps to 0. Index 7 reads as row 0 and gives 1.
    return next < rows ? next : 0;
}

ChatModel currentModel() {
    const Settings settings;
    const qint64 index = settings.integerForKey(keys::ModelIndex);
    const QString serviceModel = settings.stringForKey(keys::ModelName);
    if (index == ServiceModelIndex && !serviceModel.isEmpty()) return {serviceModel, 0};
    return modelAtIndex(index);
}

}  // namespace quippa
