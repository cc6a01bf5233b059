/*
 * Turns what the desktop session allows into the start-up text shown to the user, plus two flags.
 * desktopOfferReport chooses by session kind. On Wayland, waylandReport builds a line-by-line
 * account from the offer and the shortcut binding. XWayland, and X11 without key sending, get a
 * fixed warning, and no display gets a warning plus advice to bind the commands in the desktop's
 * settings. An X11 session that can send keys yields an empty report.
 */
#include "desktop_offer_report.h"

#include <QCoreApplication>
#include <QStringList>

namespace quippa {

namespace {

// Every string here is translated under the single context "Quippa".
QString tr(const char* text) {
    return QCoreApplication::translate("Quippa", text);
}

QString bindCommandAdvice() {
    return tr("To open Quippa with a key from any application, add a shortcut for the command "
              "\"%1\" in your desktop's keyboard settings (\"%2\" runs the template at position "
              "N).")
        .arg(QLatin1String(PanelCommand), QLatin1String(TemplateCommand));
}

// Builds four lines joined by newlines: a heading, then one line each for shortcuts, selection and
// paste. Each of the last three depends on the binding or on the offer's flags.
QString waylandReport(const DesktopOffer& offer, ShortcutBinding binding) {
    QStringList lines;
    lines << (offer.compositor.isEmpty()
                  ? tr("This is a Wayland desktop. Here Quippa works like this:")
                  : tr("This is a Wayland desktop (%1). Here Quippa works like this:")
                        .arg(offer.compositor));
    if (binding == ShortcutBinding::DesktopPortal)
        lines << tr(
            "- Shortcuts: the desktop binds them; confirm or change the keys in its "
            "dialog. The preferences show the keys it chose.");
    else
        lines << tr("- Shortcuts: this desktop gives programs none of their own.") +
                     QLatin1Char(' ') + bindCommandAdvice();
    // Reading the selection without keys takes precedence, so with both flags set the Ctrl+C line
    // is not shown.
    if (offer.readsSelectionWithoutKeys)
        lines << tr("- Selection: Quippa reads the text you last selected, in any application.");
    else if (offer.sendsKeys)
        lines << tr("- Selection: Quippa copies it with Ctrl+C where the focus is.");
    else
        lines << tr(
            "- Selection: this desktop lets Quippa read no other application's "
            "selection; copy the text and paste it into the panel.");
    if (offer.sendsKeys)
        lines << tr(
            "- Paste: the panel steps aside and Quippa presses Ctrl+V in the window "
            "you came from.");
    else
        lines << tr(
            "- Paste: the answer goes on the clipboard; press Ctrl+V in the window "
            "you came from.");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

DesktopOfferReport desktopOfferReport(const DesktopOffer& offer, ShortcutBinding binding) {
    switch (offer.session) {
        case DesktopOffer::Session::Wayland:
            // A Wayland report is not repeated at every start. It asks for a desktop shortcut only
            // when binding is left to the desktop's settings.
            return {waylandReport(offer, binding), false,
                    binding == ShortcutBinding::DesktopSettings};
        case DesktopOffer::Session::XWayland:
            return {tr("This is a Wayland session, but Quippa runs through XWayland: global "
                       "shortcuts, capturing the selection and pasting answers work only with "
                       "applications that run through XWayland too. Start Quippa on Wayland "
                       "(with the qt6-wayland package installed and QT_QPA_PLATFORM unset) to "
                       "reach every application."),
                    true, false};
        case DesktopOffer::Session::X11:
            // An X11 display that can send keys has nothing to report, and the default report has
            // both flags false.
            if (offer.sendsKeys) return {};
            return {tr("The X display has no XTest extension: capturing the selection of "
                       "another application and pasting answers into it do not work. Global "
                       "shortcuts and everything else do."),
                    true, false};
        case DesktopOffer::Session::NoDisplay:
            break;
    }
    // NoDisplay breaks out of the switch to reach this, as does any session value outside the
    // enum. It is the only case with both everyStart and needsDesktopShortcut true.
    return {tr("Quippa found no display to reach other applications on: global shortcuts, "
               "capturing the selection of another application and pasting answers into it do "
               "not work. The chat panel and everything else do.") +
                QStringLiteral("\n\n") + bindCommandAdvice(),
            true, true};
}

}  // namespace quippa
