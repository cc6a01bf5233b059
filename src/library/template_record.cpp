/*
 * Converts a template between its stored dictionary and TemplateRecord, using the record_fields
 * takers so that every key they do not claim ends up in otherKeys. Reading and then writing a
 * record keeps unknown keys. A known key with the wrong type comes back as its empty value of the
 * right type.
 */
#include "template_record.h"

#include "record_fields.h"

namespace quippa {

using namespace record_fields;

TemplateRecord TemplateRecord::fromMap(const QVariantMap& map) {
    TemplateRecord record;
    // Works on a copy so the caller's map is untouched. What remains after the nine takes is the
    // set of unknown keys.
    QVariantMap rest = map;
    record.title = takeString(rest, TitleKey);
    record.contents = takeString(rest, ContentsKey);
    record.reset = takeBool(rest, ResetKey);
    record.copySelection = takeBool(rest, CopySelectionKey);
    record.submit = takeBool(rest, SubmitKey);
    record.slider = takeReal(rest, SliderKey);
    record.keyEquivalent = takeString(rest, KeyEquivalentKey);
    record.keyCode = takeInteger(rest, KeyCodeKey);
    record.modifiers = takeInteger(rest, ModifiersKey);
    record.otherKeys = rest;
    return record;
}

QVariantMap TemplateRecord::toMap() const {
    // Known fields are inserted after the unknown ones, so they win over any same-named entry in
    // otherKeys. keyCode and modifiers are qint64 and slider is a double, so they are stored as
    // integer and real.
    QVariantMap map = otherKeys;
    map.insert(TitleKey, title);
    map.insert(ContentsKey, contents);
    map.insert(ResetKey, reset);
    map.insert(CopySelectionKey, copySelection);
    map.insert(SubmitKey, submit);
    map.insert(SliderKey, slider);
    map.insert(KeyEquivalentKey, keyEquivalent);
    map.insert(KeyCodeKey, keyCode);
    map.insert(ModifiersKey, modifiers);
    return map;
}

}  // namespace quippa
