#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// For as long as it lives, the test's temp folder (TMPDIR) is a folder of
// its own, which engines started meanwhile inherit unless they are given
// another. An engine makes a folder lu<random>.tmp in its temp folder and
// leaves it behind when it is killed, so only there can a test tell an
// engine's leftover from the folders of other engines on the machine.
class OwnTempFolder
{
public:
    OwnTempFolder()
        : m_previous(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~OwnTempFolder()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    OwnTempFolder(const OwnTempFolder &) = delete;
    OwnTempFolder &operator=(const OwnTempFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // The engines' own temp folders in it.
    QStringList engineFolders() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("lu*.tmp")}, QDir::Dirs | QDir::Hidden);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_wasSet;
};
