#pragma once

#include <QString>
#include <QVariantMap>

#include "core/shortcut_record.h"

namespace quippa {

// One template of the template list, stored as a dictionary with the keys
// below. Keys this program does not know are kept and written back.
struct TemplateRecord {
    static constexpr char TitleKey[] = "TemplateTitleKey";
    static constexpr char ContentsKey[] = "TemplateContentsKey";
    static constexpr char ResetKey[] = "TemplateResetKey";
    static constexpr char CopySelectionKey[] = "TemplateCopySelectionKey";
    static constexpr char SubmitKey[] = "TemplateSubmitKey";
    static constexpr char SliderKey[] = "TemplateSliderKey";
    static constexpr char KeyEquivalentKey[] = "TemplateKeyEquivalent";
    static constexpr char KeyCodeKey[] = "TemplateKeyCode";
    static constexpr char ModifiersKey[] = "TemplateModifiers";

    QString title;
    QString contents;  // may hold the selection placeholder
    bool reset = false;
    bool copySelection = false;
    bool submit = false;
    double slider = 0.0;    // the editor's priority slider; no other effect
    QString keyEquivalent;  // empty: no shortcut
    qint64 keyCode = 0;
    qint64 modifiers = 0;  // shortcut mask
    QVariantMap otherKeys;

    bool hasShortcut() const { return !keyEquivalent.isEmpty(); }
    ShortcutRecord shortcut() const {
        return {keyEquivalent, quint64(modifiers), quint16(keyCode)};
    }

    // A missing or wrongly typed key reads as its empty value (empty string,
    // 0, false); the other keys are kept.
    static TemplateRecord fromMap(const QVariantMap& map);
    // All nine keys, plus the unknown ones read in.
    QVariantMap toMap() const;

    friend bool operator==(const TemplateRecord&, const TemplateRecord&) = default;
};

}  // namespace quippa
