/*
 * Defines the quippa.library logging category used by the library files' warnings.
 */
#include "library_log.h"

Q_LOGGING_CATEGORY(lcLibrary, "quippa.library")
