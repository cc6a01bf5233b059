#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

#include "platform/clipboard.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace quippa {

class WaylandConnection;

// The seat's clipboard and primary selection through wlroots data control:
// read and set without any window of Quippa's having the focus, which the
// toolkit's own clipboard needs on Wayland.
class DataControlSelections : public QObject {
    Q_OBJECT
public:
    enum class Selection { Clipboard, Primary };
    static constexpr int ReadTimeoutMs = 2000;
    // Larger offers are cut off: another program must not fill Quippa's memory.
    static constexpr qsizetype MaxBytes = 32 * 1024 * 1024;

    // Null when the compositor offers no data control.
    static std::unique_ptr<DataControlSelections> create(WaylandConnection& connection);
    ~DataControlSelections() override;

    // Whether the primary selection can be read (data control version 2).
    bool hasPrimarySelection() const;
    QStringList formats(Selection selection) const;
    // One format of what the selection offers; nothing when it offers no such
    // format or its owner did not send it in time.
    std::optional<QByteArray> read(Selection selection, const QString& format);
    // The plain text on offer, empty when there is none.
    QString text(Selection selection);
    // Takes the selection with these formats; empty contents clear it.
    void set(Selection selection, const ClipboardContents& contents);

Q_SIGNALS:
    void changed(quippa::DataControlSelections::Selection selection);

private:
    DataControlSelections(WaylandConnection& connection, zwlr_data_control_device_v1* device);
    struct Offer;
    struct Source;
    void takeOffer(Selection selection, zwlr_data_control_offer_v1* offer);
    void sendData(Source* source, const QString& format, int fd);
    void dropSource(Source* source);

    WaylandConnection& m_connection;
    zwlr_data_control_device_v1* m_device;
    QHash<zwlr_data_control_offer_v1*, QStringList> m_offers;  // announced, by their formats
    zwlr_data_control_offer_v1* m_current[2] = {nullptr, nullptr};
    Source* m_sources[2] = {nullptr, nullptr};
};

}  // namespace quippa
