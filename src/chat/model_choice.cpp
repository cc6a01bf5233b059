/*
 * Stores the model choice in the settings and builds the model menu from the built-in table and
 * the ids the service lists. A table model is stored by its row, with the name key removed. Any
 * other model is stored by name, with the index set to ServiceModelIndex. Both kinds of choice
 * announce the change through SettingsNotifier. chatModelIds filters and sorts the raw service ids
 * before they reach modelMenu.
 */
#include "model_choice.h"

#include <algorithm>

#include "core/settings.h"
#include "core/settings_notifier.h"
#include "model_table.h"

namespace quippa {

namespace {

constexpr qsizetype LongestModelId = 200;
constexpr qsizetype MostServiceModels = 300;

// Parts of the ids of models that do not answer chat completions.
const QStringList NotChatModels = {
    QStringLiteral("embed"),    QStringLiteral("whisper"),    QStringLiteral("tts"),
    QStringLiteral("dall-e"),   QStringLiteral("moderation"), QStringLiteral("transcribe"),
    QStringLiteral("realtime"), QStringLiteral("image"),      QStringLiteral("davinci"),
    QStringLiteral("babbage"),
};

QStringList tableNames() {
    QStringList names;
    for (const ChatModel& model : chatGPTModelList()) names << model.name;
    return names;
}

bool looksLikeModelId(const QString& id) {
    // Rejects empty ids, ids over 200 code units and ids holding any non-printable character.
    if (id.isEmpty() || id.size() > LongestModelId) return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

void chooseTableModel(qint64 row) {
    Settings settings;
    settings.setInteger(keys::ModelIndex, row);
    settings.removeObjectForKey(keys::ModelName);
    Q_EMIT SettingsNotifier::instance().QuippaModelChangedNotification();
}

void chooseServiceModel(const QString& name) {
    const qsizetype row = tableNames().indexOf(name);
    // Because a table name is stored as its row, the same model is never stored under the name
    // key.
    if (row >= 0) return chooseTableModel(row);
    Settings settings;
    settings.setString(keys::ModelName, name);
    settings.setInteger(keys::ModelIndex, ServiceModelIndex);
    Q_EMIT SettingsNotifier::instance().QuippaModelChangedNotification();
}

ModelMenu modelMenu(const QStringList& serviceModels) {
    ModelMenu menu;
    menu.tableModels = tableNames();
    for (const QString& name : serviceModels) {
        if (!menu.tableModels.contains(name) && !menu.serviceModels.contains(name))
            menu.serviceModels << name;
    }
    const QString current = currentModel().name;
    const qsizetype row = menu.tableModels.indexOf(current);
    if (row >= 0) {
        menu.selectedRow = row;
        return menu;
    }
    // The current model is not a table row, so it is marked as a service entry even if the service
    // never listed it.
    menu.selectedIsService = true;
    menu.selectedRow = menu.serviceModels.indexOf(current);
    if (menu.selectedRow < 0) {
        // A stored service model missing from the service's list goes first and is selected, so it
        // stays shown before the list arrives.
        menu.serviceModels.prepend(current);
        menu.selectedRow = 0;
    }
    return menu;
}

QStringList chatModelIds(const QStringList& ids) {
    QStringList chat;
    for (const QString& id : ids) {
        // Stops after 300 accepted ids. Duplicates and filtered ids do not count toward the cap.
        if (chat.size() == MostServiceModels) break;
        if (!looksLikeModelId(id) || chat.contains(id)) continue;
        const bool other = std::any_of(
            NotChatModels.begin(), NotChatModels.end(),
            [&](const QString& part) { return id.contains(part, Qt::CaseInsensitive); });
        if (!other) chat << id;
    }
    // The cap applies before sorting, so the ids kept are the first 300 in the service's order.
    // They are then sorted without regard to case.
    std::sort(chat.begin(), chat.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return chat;
}

}  // namespace quippa
