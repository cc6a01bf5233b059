#pragma once

// Names of every stored preference, exactly as they appear in the settings file.
namespace quippa::keys {

inline constexpr char APIKey[] = "QuippaAPI_KEY";
inline constexpr char APIBaseURL[] = "QuippaAPIBaseURL";
inline constexpr char FontName[] = "QuippaFontName";
inline constexpr char FontSize[] = "QuippaFontSize";
inline constexpr char ModelIndex[] = "QuippaModelIndex";
// A model that only the service lists; used while ModelIndex is -1.
inline constexpr char ModelName[] = "QuippaModelName";
inline constexpr char TemplateMax[] = "QuippaTemplateMax";
inline constexpr char HistoryMax[] = "QuippaHistoryMax";
inline constexpr char PinsMax[] = "QuippaPinsMax";
// True silences the chat panel's sounds: the panel's mute button writes it.
inline constexpr char SoundMuted[] = "QuippaSound";
inline constexpr char ResponseType[] = "QuippaResponseType";
inline constexpr char Startup[] = "quippaStartup";
inline constexpr char ThemeType[] = "quippaThemeType";
inline constexpr char ShowDockIcon[] = "QuippaShowDockIcon";
inline constexpr char SpeechSpeed[] = "SpeechSpeed";
inline constexpr char VoiceIdentifier[] = "VoiceIdentifier";
inline constexpr char AutoUpdateCheck[] = "QuippaAutoUpdateCheck";
inline constexpr char PanelOpenShortcut[] = "gptPanelOpenShortcut";
inline constexpr char PastePlainTextOnly[] = "PastePlainTextOnly";
inline constexpr char UseiCloud[] = "UseiCloud";
inline constexpr char SyncFolder[] = "QuippaSyncFolder";
// The version list's address; empty (the default) turns update checks off.
inline constexpr char UpdateURL[] = "QuippaUpdateURL";
// Web pages for the menu's "Show FAQ" and "Product Page"; empty opens the manual.
inline constexpr char FaqPage[] = "QuippaFaqPage";
inline constexpr char ProdPage[] = "QuippaProdPage";
// Seconds an answer (or any reply of the service) may take in all.
inline constexpr char AnswerTimeLimit[] = "QuippaAnswerTimeLimit";
// Written but never registered: absent until the first automatic update check.
inline constexpr char LastUpdateCheck[] = "QuippaLastUpdateCheck";
// Written but never registered: the desktop note last shown at start-up, so
// that a note of guidance shows once, and again only when it says something new.
inline constexpr char DesktopNoteShown[] = "QuippaDesktopNoteShown";

}  // namespace quippa::keys
