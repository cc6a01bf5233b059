/*
 * Defines the quippa.chat logging category for the chat code.
 */
#include "chat_log.h"

Q_LOGGING_CATEGORY(lcChat, "quippa.chat")
