#include "command_logging.h"

#include <QLoggingCategory>

namespace quippa {

void quietenLogging() {
    QLoggingCategory::setFilterRules(
        QStringLiteral("quippa.*.debug=false\n"
                       "quippa.*.info=false\n"
                       "quippa.*.warning=false"));
}

}  // namespace quippa
