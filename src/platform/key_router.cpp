/*
 * Routes global shortcut presses. The router registers the panel and template shortcuts with an
 * attached GlobalShortcuts and reads both sources again on each press. A template press becomes
 * two delayed steps, a selection capture and then the template run, and these are serialized so
 * the second cannot start inside the first. Registration failures are kept both as the current
 * unavailable list and as a growing set already reported.
 */
#include "key_router.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "core/shortcut_display_string.h"
#include "core/shortcut_mask.h"
#include "global_shortcuts.h"

Q_LOGGING_CATEGORY(lcKeys, "quippa.keys")

namespace quippa {

KeyRouter::KeyRouter(ShortcutSource panelShortcut, ShortcutListSource templateShortcuts,
                     QObject* parent)
    : QObject(parent),
      m_panelShortcut(std::move(panelShortcut)),
      m_templateShortcuts(std::move(templateShortcuts)),
      m_scheduler([this](int delayMs, std::function<void()> step) {
          // With this as the context, the timer is dropped if the router is destroyed first.
          QTimer::singleShot(delayMs, this, std::move(step));
      }) {}

QList<ShortcutRecord> KeyRouter::allShortcuts() const {
    // The panel shortcut comes first, then the templates as listed; unset records are removed
    // afterwards.
    QList<ShortcutRecord> shortcuts{m_panelShortcut()};
    shortcuts += m_templateShortcuts();
    shortcuts.removeIf([](const ShortcutRecord& shortcut) { return !shortcut.isSet(); });
    return shortcuts;
}

void KeyRouter::attach(GlobalShortcuts* shortcuts) {
    m_globalShortcuts = shortcuts;
    connect(shortcuts, &GlobalShortcuts::activated, this, &KeyRouter::keyPressed);
    connect(shortcuts, &GlobalShortcuts::shortcutActivated, this, &KeyRouter::route);
    connect(shortcuts, &GlobalShortcuts::unavailableChanged, this, &KeyRouter::noteUnavailable);
    connect(shortcuts, &GlobalShortcuts::bindingChanged, this,
            &KeyRouter::unavailableShortcutsChanged);
    regrab();
}

void KeyRouter::setSuspended(bool suspended) {
    m_suspended = suspended;
    // Suspending releases everything by registering an empty list; resuming goes through regrab(),
    // which also refreshes the unavailable list.
    if (m_suspended && m_globalShortcuts)
        m_globalShortcuts->setShortcuts({});
    else
        regrab();
}

void KeyRouter::regrab() {
    if (!m_globalShortcuts || m_suspended) return;
    noteUnavailable(m_globalShortcuts->setShortcuts(allShortcuts()));
}

void KeyRouter::noteUnavailable(const QList<ShortcutRecord>& unavailable) {
    QList<ShortcutRecord> newlyUnavailable;
    for (const ShortcutRecord& shortcut : unavailable) {
        // m_reportedUnavailable only grows, so a shortcut that becomes available and later fails
        // again is not warned about twice.
        if (m_reportedUnavailable.contains(shortcut)) continue;
        m_reportedUnavailable << shortcut;
        newlyUnavailable << shortcut;
        qCWarning(lcKeys).noquote()
            << "The shortcut"
            << shortcutDisplayString(shortcut.keyEquivalent, shortcut.modifierFlags)
            << "cannot be a global shortcut: another program holds it, the desktop refused it, or "
               "the desktop gives none to programs";
    }
    if (!newlyUnavailable.isEmpty()) Q_EMIT shortcutsUnavailable(newlyUnavailable);
    // The lists are compared in order, so the same shortcuts in another order also count as a
    // change.
    if (unavailable != m_unavailable) {
        m_unavailable = unavailable;
        Q_EMIT unavailableShortcutsChanged();
    }
}

void KeyRouter::keyPressed(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (const auto pressed = shortcutForKeyPress(qtKey, modifiers)) route(*pressed);
}

void KeyRouter::route(const ShortcutRecord& pressed) {
    const ShortcutRecord panel = m_panelShortcut();
    if (panel.isSet() && panel.matches(pressed)) {
        Q_EMIT showChatGPTPanel();
        return;
    }
    const QList<ShortcutRecord> templates = m_templateShortcuts();
    for (qsizetype index = 0; index < templates.size(); ++index) {
        if (!templates[index].isSet() || !templates[index].matches(pressed)) continue;
        qCDebug(lcKeys) << "Template shortcut pressed:" << index;
        QPointer<KeyRouter> router(this);
        // The capture fires at 700 ms and the template at 800 ms; the QPointer makes each step a
        // no-op if the router was destroyed meanwhile, whatever scheduler ran it.
        m_scheduler(CaptureDelayMs, [router] {
            if (router) router->runStep([router] { Q_EMIT router->captureSelection(); });
        });
        // index is captured by value: it names the template's position at press time, even if the
        // list changes before the step runs.
        m_scheduler(TemplateDelayMs, [router, index] {
            if (router) router->runStep([router, index] { Q_EMIT router->execTemplate(index); });
        });
        return;
    }
}

void KeyRouter::runStep(const std::function<void()>& step) {
    // This is a reentrant call, for example the template step firing while the capture step spins
    // an event loop; it is queued to run after the current step.
    if (m_stepRunning) {
        m_waitingSteps.push_back(step);
        return;
    }
    QPointer<KeyRouter> router(this);
    m_stepRunning = true;
    step();
    // Queued steps are drained in order; draining stops if a step destroyed the router, because
    // its members can no longer be touched.
    while (router && !m_waitingSteps.empty()) {
        const std::function<void()> next = std::move(m_waitingSteps.front());
        m_waitingSteps.pop_front();
        next();
    }
    if (router) m_stepRunning = false;
}

}  // namespace quippa
