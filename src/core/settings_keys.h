#pragma once

// Names of every stored preference, exactly as they appear in the settings file.
namespace quippa::keys {

inline constexpr char APIKey[] = "QuippaAPI_KEY";
inline constexpr char APIBaseURL[] = "QuippaAPIBaseURL";
inline constexpr char FontName[] = "QuippaFontName";
inline constexpr char FontSize[] = "QuippaFontSize";
inline constexpr char ModelIndex[] = "QuippaModelIndex";
inline constexpr char TemplateMax[] = "QuippaTemplateMax";
inline constexpr char HistoryMax[] = "QuippaHistoryMax";
inline constexpr char PinsMax[] = "QuippaPinsMax";
// True silences the chat panel's sounds: the panel's mute button writes it.
inline constexpr char SoundMuted[] = "QuippaSound";
// The former name of SoundMuted, for the callers not yet moved to it.
inline constexpr const auto& Sound = SoundMuted;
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
// Seconds an answer (or any reply of the service) may take in all.
inline constexpr char AnswerTimeLimit[] = "QuippaAnswerTimeLimit";
// Written but never registered: absent until the first automatic update check.
inline constexpr char LastUpdateCheck[] = "QuippaLastUpdateCheck";

}  // namespace quippa::keys
