#pragma once

#include <QList>
#include <QObject>
#include <Qt>
#include <deque>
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
    // The shortcuts attached, if any: how they reach Quippa and which keys the desktop took.
    const GlobalShortcuts* globalShortcuts() const { return m_globalShortcuts; }

    // A key press seen in another application.
    void keyPressed(int qtKey, Qt::KeyboardModifiers modifiers);
    void route(const ShortcutRecord& pressed);

Q_SIGNALS:
    // The unavailable shortcuts changed, or how the desktop binds them.
    void unavailableShortcutsChanged();
    // Shortcuts another program holds, each reported only the first time.
    void shortcutsUnavailable(const QList<quippa::ShortcutRecord>& shortcuts);
    void showChatGPTPanel();
    // The selection capture that precedes a template; its text is not used.
    void captureSelection();
    void execTemplate(qsizetype templateIndex);

private:
    // Takes the shortcuts that do not reach Quippa now, reporting new ones.
    void noteUnavailable(const QList<ShortcutRecord>& unavailable);
    // Runs a delayed step, or queues it while another one runs: the capture
    // waits in an event loop, where the template's step must not start.
    void runStep(const std::function<void()>& step);

    ShortcutSource m_panelShortcut;
    ShortcutListSource m_templateShortcuts;
    Scheduler m_scheduler;
    GlobalShortcuts* m_globalShortcuts = nullptr;
    bool m_suspended = false;
    QList<ShortcutRecord> m_unavailable;
    QList<ShortcutRecord> m_reportedUnavailable;
    bool m_stepRunning = false;
    std::deque<std::function<void()>> m_waitingSteps;
};

}  // namespace quippa
