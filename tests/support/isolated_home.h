#pragma once

#include <QTemporaryDir>

namespace quippa::test {

// Points HOME and the XDG folders at a fresh temporary folder for the life of
// the object, so a test never reads or writes a real user's files.
class IsolatedHome {
public:
    IsolatedHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace quippa::test
