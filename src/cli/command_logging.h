#pragma once

namespace quippa {

// Commands speak through their output and exit status; the program's own
// log lines stay out of the way unless QT_LOGGING_RULES asks for them.
void quietenLogging();

}  // namespace quippa
