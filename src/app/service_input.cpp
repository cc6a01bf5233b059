/*
 * Supplies the text of a "service" command from standard input before this start hands the command
 * over. completeServiceCommand asks serviceTextSource whether standard input holds text, then
 * reads it with readBoundedInput. That function polls before every read, so a silent writer ends
 * the wait, and it caps the total size.
 */
#include "service_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QByteArray>

namespace quippa {

namespace {

// A prompt far beyond what any chat service takes; more is a mistake (a
// binary file, an endless stream), not text to run a template on.
constexpr qsizetype MaxServiceTextBytes = qsizetype(1) << 20;
// Ten seconds without a byte, counted afresh before each read rather than over the whole input.
constexpr int ServiceInputSilenceMs = 10000;

// Compares device numbers with those of /dev/null, so input redirected from /dev/null counts as no
// input; when /dev/null cannot be examined, nothing counts as the null device.
bool isNullDevice(const struct stat& input) {
    struct stat null {};
    return S_ISCHR(input.st_mode) && ::stat("/dev/null", &null) == 0 &&
           input.st_rdev == null.st_rdev;
}

}  // namespace

ServiceTextSource serviceTextSource(int fd) {
    struct stat input {};
    // A descriptor that fstat cannot examine, such as a closed one, also means the primary
    // selection.
    if (::isatty(fd) || ::fstat(fd, &input) != 0 || isNullDevice(input))
        return ServiceTextSource::PrimarySelection;
    return ServiceTextSource::StandardInput;
}

BoundedInput readBoundedInput(int fd, qsizetype maxBytes, int silenceMs) {
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, silenceMs);
        // An interrupted wait restarts with the full silenceMs.
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0)
            return {{},
                    QStringLiteral("nothing arrived on standard input for %1 seconds")
                        .arg(silenceMs / 1000.0)};
        // A poll failure other than EINTR becomes -1 here, so errno from poll is reported below.
        const ssize_t count = ready < 0 ? -1 : ::read(fd, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0)
            return {{},
                    QStringLiteral("cannot read standard input: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)))};
        // At end of input, the bytes read so far, possibly none, are decoded as UTF-8.
        if (count == 0) return {QString::fromUtf8(bytes), {}};
        // Checked before appending, so exactly maxBytes is accepted, and one byte more fails even
        // if that chunk would have been the last.
        if (bytes.size() + count > maxBytes)
            return {
                {},
                QStringLiteral("the text on standard input is longer than %1 bytes").arg(maxBytes)};
        bytes.append(chunk, count);
    }
}

std::optional<int> completeServiceCommand(QStringList& command) {
    if (command.constFirst() != u"service") return std::nullopt;
    if (command.size() == 1 &&
        serviceTextSource(STDIN_FILENO) == ServiceTextSource::StandardInput) {
        const BoundedInput input =
            readBoundedInput(STDIN_FILENO, MaxServiceTextBytes, ServiceInputSilenceMs);
        if (!input.error.isEmpty()) {
            std::fprintf(stderr, "quippa: %s; nothing was done\n", qPrintable(input.error));
            return 1;
        }
        command << input.text;
    }
    // An empty text, whether given or read, ends this start with status 0 and forwards nothing;
    // {"service"} alone goes on to use the primary selection.
    if (command.size() == 2 && command.at(1).isEmpty()) return 0;
    return std::nullopt;
}

}  // namespace quippa
