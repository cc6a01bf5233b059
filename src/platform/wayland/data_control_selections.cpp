/*
 * Mirrors the Wayland clipboard and primary selection through the wlr data-control protocol, which
 * lets the program read and set them without a focused window. The device listener records each
 * offer and its formats in m_offers, keeps the current offer per selection in m_current, and emits
 * changed on every switch. read pulls one format through a pipe while a local event loop runs. set
 * publishes a Source, whose send requests are answered by PipeWriter objects.
 */
#include "data_control_selections.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QEventLoop>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>

#include <wlr-data-control-unstable-v1-client-protocol.h>
#include "wayland_connection.h"

Q_LOGGING_CATEGORY(lcSelections, "quippa.wayland.selections")

namespace quippa {

namespace {

// Names under which programs look for plain text, the MIME one first.
const QStringList TextFormats = {QStringLiteral("text/plain;charset=utf-8"),
                                 QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING"),
                                 QStringLiteral("STRING"), QStringLiteral("TEXT")};

// Slot in m_current and m_sources: 0 for the clipboard, 1 for the primary selection.
int index(DataControlSelections::Selection selection) {
    return selection == DataControlSelections::Selection::Clipboard ? 0 : 1;
}

// Writes the data into the pipe another program reads from, as fast as it
// reads; a reader that stops reading is dropped after a while.
class PipeWriter : public QObject {
public:
    static constexpr int TimeoutMs = 10000;

    // Takes ownership of fd: the destructor closes it, whatever ends the writer.
    PipeWriter(int fd, QByteArray data, QObject* parent)
        : QObject(parent),
          m_fd(fd),
          m_data(std::move(data)),
          m_notifier(fd, QSocketNotifier::Write) {
        // Non-blocking so a slow reader makes write fail with EAGAIN instead of stalling the event
        // loop.
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        connect(&m_notifier, &QSocketNotifier::activated, this, &PipeWriter::writeSome);
        // The deadline deletes the writer even mid-write. When the writer ends earlier, its
        // deletion also cancels this timer, since it is the timer's context object.
        QTimer::singleShot(TimeoutMs, this, [this] { delete this; });
        writeSome();
    }
    ~PipeWriter() override { close(m_fd); }

private:
    void writeSome() {
        // With empty data the loop is skipped and the pipe is closed at once, so the reader gets
        // end of file with no bytes.
        while (m_written < m_data.size()) {
            const ssize_t written =
                ::write(m_fd, m_data.constData() + m_written, size_t(m_data.size() - m_written));
            if (written > 0) {
                m_written += written;
            } else if (written < 0 && errno == EAGAIN) {
                return;  // the notifier calls again
            } else {
                // A zero-byte write, or an error such as EPIPE from a reader that has gone, ends
                // the transfer.
                break;
            }
        }
        m_notifier.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier m_notifier;
};

}  // namespace

// Ties a published data source to the contents it serves and to the object whose sendData and
// dropSource answer its events.
struct DataControlSelections::Source {
    zwlr_data_control_source_v1* source;
    ClipboardContents contents;
    DataControlSelections* owner;
};

std::unique_ptr<DataControlSelections> DataControlSelections::create(
    WaylandConnection& connection) {
    if (!connection.dataControl() || !connection.seat()) return nullptr;
    // A reader that goes away while Quippa writes to it must not end Quippa.
    std::signal(SIGPIPE, SIG_IGN);
    auto* device =
        zwlr_data_control_manager_v1_get_data_device(connection.dataControl(), connection.seat());
    std::unique_ptr<DataControlSelections> selections(
        new DataControlSelections(connection, device));
    connection.roundtrip();  // the current selections arrive
    return selections;
}

DataControlSelections::DataControlSelections(WaylandConnection& connection,
                                             zwlr_data_control_device_v1* device)
    : m_connection(connection), m_device(device) {
    static const zwlr_data_control_offer_v1_listener offerListener = {
        .offer =
            [](void* data, zwlr_data_control_offer_v1* offer, const char* format) {
                auto* self = static_cast<DataControlSelections*>(data);
                // Formats arrive after data_offer has registered the offer; one not in m_offers is
                // ignored.
                auto found = self->m_offers.find(offer);
                if (found != self->m_offers.end()) found->append(QString::fromUtf8(format));
            },
    };
    static const zwlr_data_control_device_v1_listener deviceListener = {
        .data_offer =
            [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
                auto* self = static_cast<DataControlSelections*>(data);
                self->m_offers.insert(offer, {});
                zwlr_data_control_offer_v1_add_listener(offer, &offerListener, self);
            },
        .selection =
            [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
                // A null offer means the selection is now empty, and takeOffer stores it as such.
                static_cast<DataControlSelections*>(data)->takeOffer(Selection::Clipboard, offer);
            },
        .finished =
            [](void* data, zwlr_data_control_device_v1* device) {
                auto* self = static_cast<DataControlSelections*>(data);
                qCWarning(lcSelections) << "The compositor ended Quippa's access to the selections";
                zwlr_data_control_device_v1_destroy(device);
                self->m_device = nullptr;
                // Both selections are cleared so readers see no stale offer; each clear emits
                // changed.
                self->takeOffer(Selection::Clipboard, nullptr);
                self->takeOffer(Selection::Primary, nullptr);
            },
        .primary_selection =
            [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
                static_cast<DataControlSelections*>(data)->takeOffer(Selection::Primary, offer);
            },
    };
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
}

DataControlSelections::~DataControlSelections() {
    for (Source* source : m_sources) {
        if (source) dropSource(source);
    }
    for (auto it = m_offers.cbegin(); it != m_offers.cend(); ++it)
        zwlr_data_control_offer_v1_destroy(it.key());
    if (m_device) zwlr_data_control_device_v1_destroy(m_device);
    // Flushes so the destroy requests are sent now rather than with some later request.
    m_connection.flush();
}

bool DataControlSelections::hasPrimarySelection() const {
    // Primary selection events and requests need protocol version 2 or later.
    return m_device && m_connection.dataControlVersion() >= 2;
}

void DataControlSelections::takeOffer(Selection selection, zwlr_data_control_offer_v1* offer) {
    zwlr_data_control_offer_v1*& current = m_current[index(selection)];
    // The previous offer of this selection is removed and destroyed; receiving the same offer
    // again keeps it.
    if (current && current != offer) {
        m_offers.remove(current);
        zwlr_data_control_offer_v1_destroy(current);
    }
    current = offer;
    Q_EMIT changed(selection);
}

QStringList DataControlSelections::formats(Selection selection) const {
    // With no current offer this looks up a null key and yields an empty list.
    return m_offers.value(m_current[index(selection)]);
}

std::optional<QByteArray> DataControlSelections::read(Selection selection, const QString& format) {
    zwlr_data_control_offer_v1* offer = m_current[index(selection)];
    if (!offer || !m_offers.value(offer).contains(format)) return std::nullopt;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    zwlr_data_control_offer_v1_receive(offer, format.toUtf8().constData(), fds[1]);
    // This process's copy of the write end is closed, so end of file arrives once the owner closes
    // its own.
    close(fds[1]);
    m_connection.flush();

    // The owner may be Quippa itself (through the toolkit or a source of ours),
    // so the event loop keeps going while it writes.
    QByteArray data;
    bool complete = false;
    QEventLoop loop;
    QSocketNotifier readable(fds[0], QSocketNotifier::Read);
    // Reads until the pipe would block, then waits for the next notification. End of file marks
    // the data complete; an error, or more than MaxBytes, quits with complete left false.
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got > 0) {
                data.append(buffer, got);
                if (data.size() <= MaxBytes) continue;
                qCWarning(lcSelections) << "The selection is larger than" << MaxBytes
                                        << "bytes; Quippa takes none of it";
            } else if (got < 0 && errno == EAGAIN) {
                return;
            } else {
                complete = got == 0;
            }
            loop.quit();
            return;
        }
    });
    // The timer's context is the loop, so it is dropped when read returns before it fires.
    QTimer::singleShot(ReadTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    close(fds[0]);
    if (!complete) {
        // An oversized selection was already reported, so only timeouts and read errors are logged
        // here.
        if (data.size() <= MaxBytes)
            qCWarning(lcSelections).noquote() << "The owner of the selection did not send" << format
                                              << "within" << ReadTimeoutMs << "ms";
        return std::nullopt;
    }
    return data;
}

QString DataControlSelections::text(Selection selection) {
    const QStringList offered = formats(selection);
    // The first format in TextFormats that the offer has is read: an offer of TEXT and text/plain
    // yields its text/plain data.
    for (const QString& format : TextFormats) {
        if (!offered.contains(format)) continue;
        const std::optional<QByteArray> data = read(selection, format);
        // A failed read gives empty text without trying a later format.
        if (!data) return {};
        // STRING is decoded as Latin-1; every other text format as UTF-8.
        return format == u"STRING" ? QString::fromLatin1(*data) : QString::fromUtf8(*data);
    }
    return {};
}

void DataControlSelections::set(Selection selection, const ClipboardContents& contents) {
    if (!m_device) return;
    // The earlier source of this selection is destroyed before the new one is published.
    if (Source* old = m_sources[index(selection)]) dropSource(old);
    zwlr_data_control_source_v1* handle = nullptr;
    // Empty contents leave handle null, which clears the selection below.
    if (!contents.isEmpty()) {
        handle = zwlr_data_control_manager_v1_create_data_source(m_connection.dataControl());
        auto* source = new Source{handle, contents, this};
        m_sources[index(selection)] = source;
        static const zwlr_data_control_source_v1_listener listener = {
            .send =
                [](void* data, zwlr_data_control_source_v1*, const char* format, int fd) {
                    auto* source = static_cast<Source*>(data);
                    source->owner->sendData(source, QString::fromUtf8(format), fd);
                },
            .cancelled =
                [](void* data, zwlr_data_control_source_v1*) {
                    auto* source = static_cast<Source*>(data);
                    source->owner->dropSource(source);
                },
        };
        zwlr_data_control_source_v1_add_listener(handle, &listener, source);
        for (auto format = contents.keyBegin(); format != contents.keyEnd(); ++format) {
            zwlr_data_control_source_v1_offer(handle, format->toUtf8().constData());
            // Plain text is also offered as UTF8_STRING, STRING, TEXT and
            // text/plain;charset=utf-8, so readers asking for any of these are served.
            if (*format == u"text/plain") {
                for (const QString& alias : TextFormats.mid(2))
                    zwlr_data_control_source_v1_offer(handle, alias.toUtf8().constData());
                zwlr_data_control_source_v1_offer(handle, "text/plain;charset=utf-8");
            }
        }
    }
    // The primary request is only sent when the compositor supports it.
    if (selection == Selection::Clipboard)
        zwlr_data_control_device_v1_set_selection(m_device, handle);
    else if (hasPrimarySelection())
        zwlr_data_control_device_v1_set_primary_selection(m_device, handle);
    m_connection.flush();
}

void DataControlSelections::sendData(Source* source, const QString& format, int fd) {
    // Any text alias is answered from the stored text/plain entry: a request for UTF8_STRING sends
    // contents["text/plain"]. A format not stored gives empty data, so the reader gets end of file
    // at once.
    const QString stored = TextFormats.contains(format) ? QStringLiteral("text/plain") : format;
    // The writer is a child of this object and deletes itself when done or timed out.
    new PipeWriter(fd, source->contents.value(stored), this);
}

void DataControlSelections::dropSource(Source* source) {
    // Clears whichever slot refers to the source, so neither set nor the destructor drops it a
    // second time.
    for (Source*& slot : m_sources) {
        if (slot == source) slot = nullptr;
    }
    zwlr_data_control_source_v1_destroy(source->source);
    delete source;
}

}  // namespace quippa
