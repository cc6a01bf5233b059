#include "command_logging.h"

#include <QLoggingCategory>

namespace quippa {

void quietenLogging() {
    QLoggingCategory::setFilterRules(
        QStringLiteral("quippa.*.debug=false\n"
                       "quippa.*.info=false\n"
                       "quippa.*.warning=false\n"
                       // A private file that was open to others is the user's to know.
                       "quippa.files.warning=true"));
}

}  // namespace quippa
