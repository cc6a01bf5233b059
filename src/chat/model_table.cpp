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

ChatModel modelAtIndex(qint64 index) {
    const QList<ChatModel> models = chatGPTModelList();
    if (index < 0 || index >= models.size()) return models.front();
    return models[index];
}

ChatModel currentModel() {
    return modelAtIndex(Settings().integerForKey(keys::ModelIndex));
}

}  // namespace quippa
