#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>

#include "update/update_check.h"

namespace quippa {

class UpdaterPanel;

// Runs update checks, automatic or asked for, and tells the user what they
// found: the maker's note, the new version with its download, or that Quippa
// is up to date.
class UpdateController : public QObject {
    Q_OBJECT
public:
    explicit UpdateController(QObject* parent = nullptr);
    ~UpdateController() override;

    // When the panel is shown: checks if automatic checks are on, the network
    // is there and the last automatic check is five days old.
    void doAutoUpdateCheck();
    // From the menu: always answers.
    void checkForUpdate();

private:
    void startCheck(bool forced);
    void showUpdateMessages(const UpdateCheckResult& result);
    void showNewVersion(const VersionEntry& entry);

    QNetworkAccessManager m_network;
    UpdateCheck m_check{&m_network};
    bool m_forced = false;
    QPointer<UpdaterPanel> m_updaterPanel;
};

}  // namespace quippa
