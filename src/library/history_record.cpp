/*
 * Converts records to and from property-list dictionaries: fromMap takes the two known keys out of
 * a copy, and toMap starts from the leftover keys before writing the known ones back.
 */
#include "history_record.h"

#include "record_fields.h"

namespace quippa {

HistoryRecord HistoryRecord::fromMap(const QVariantMap& map) {
    QVariantMap rest = map;
    HistoryRecord record;
    record.prompt = record_fields::takeString(rest, PromptKey);
    record.response = record_fields::takeString(rest, ResponseKey);
    record.otherKeys = rest;
    return record;
}

QVariantMap HistoryRecord::toMap() const {
    QVariantMap map = otherKeys;
    map.insert(PromptKey, prompt);
    map.insert(ResponseKey, response);
    return map;
}

}  // namespace quippa
