#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace quippa {

// The desktop's secret store (a Secret Service such as GNOME Keyring or
// KWallet), holding Quippa's one secret: the API key. Every call answers
// through its callback, on the caller's thread, also when no store runs.
class SecretBackend : public QObject {
    Q_OBJECT
public:
    enum class Result {
        Done,
        NotFound,     // the store runs but holds no key of Quippa's
        Unavailable,  // no store answered, or it refused
    };
    using ReadDone = std::function<void(Result, const QString& secret)>;
    using Done = std::function<void(Result)>;

    using QObject::QObject;

    virtual void read(ReadDone done) = 0;
    virtual void write(const QString& secret, Done done) = 0;
    virtual void remove(Done done) = 0;
};

}  // namespace quippa
