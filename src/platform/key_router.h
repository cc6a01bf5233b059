#pragma once

#include <QList>
#include <QObject>
#include <Qt>
#include <functional>

#include "core/shortcut_record.h"

namespace quippa {

class GlobalShortcuts;

// Decides what a global shortcut press does: the panel shortcut opens the chat
// panel; otherwise the first template (in list order) with the pressed shortcut
// runs, after a selection capture. The shortcuts are read afresh at each press.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    using ShortcutSource = std::function<ShortcutRecord()>;
    using ShortcutListSource = std::function<QList<ShortcutRecord>()>;
    // Runs a step after a delay in milliseconds; tests replace the event-loop timer.
    using Scheduler = std::function<void(int delayMs, std::function<void()> step)>;

    static constexpr int CaptureDelayMs = 700;
    static constexpr int TemplateDelayMs = 800;

    KeyRouter(ShortcutSource panelShortcut, ShortcutListSource templateShortcuts,
              QObject* parent = nullptr);

    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    // Every shortcut that should reach the router, for the global grabs.
    QList<ShortcutRecord> allShortcuts() const;

    // Takes the presses of these global shortcuts and registers allShortcuts().
    void attach(GlobalShortcuts* shortcuts);
    // Registers the shortcuts again; call after the panel shortcut or a template
    // shortcut changed. A shortcut that cannot be registered is logged once.
    void regrab();
    // Releases every global shortcut while the user records one (a grabbed key
    // would never reach the capture), and takes them again afterwards.
    void setSuspended(bool suspended);
    // The shortcuts that other programs hold, for the preferences to show.
    QList<ShortcutRecord> unavailableShortcuts() const { return m_unavailable; }

    // A key press seen in another application.
    void keyPressed(int qtKey, Qt::KeyboardModifiers modifiers);
    void route(const ShortcutRecord& pressed);

Q_SIGNALS:
    void unavailableShortcutsChanged();
    void showChatGPTPanel();
    // The selection capture that precedes a template; its text is not used.
    void captureSelection();
    void execTemplate(qsizetype templateIndex);

private:
    ShortcutSource m_panelShortcut;
    ShortcutListSource m_templateShortcuts;
    Scheduler m_scheduler;
    GlobalShortcuts* m_globalShortcuts = nullptr;
    bool m_suspended = false;
    QList<ShortcutRecord> m_unavailable;
    QList<ShortcutRecord> m_reportedUnavailable;
};

}  // namespace quippa
