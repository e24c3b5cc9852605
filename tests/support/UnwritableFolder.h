#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

// A folder nobody may write to, root included; false when this machine
// cannot make one.
inline bool makeUnwritable(const QString &folder, bool unwritable)
{
    QFile::setPermissions(folder, unwritable ? QFile::ReadOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {unwritable ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
    QFile probe(folder + QStringLiteral("/probe"));
    const bool written = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return !written;
}

// For as long as it lives, the engine's runtime folder (XDG_RUNTIME_DIR) is
// a regular file, so no engine work folder can be made below it: root is
// stopped as well as anyone else.
class UnwritableRuntime
{
public:
    UnwritableRuntime()
        : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    {
        QFile file(m_dir.filePath(QStringLiteral("runtime")));
        if (file.open(QIODevice::WriteOnly))
            file.write("a file where a folder should be");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file.fileName()));
    }
    ~UnwritableRuntime() { qputenv("XDG_RUNTIME_DIR", m_previous); }
    UnwritableRuntime(const UnwritableRuntime &) = delete;
    UnwritableRuntime &operator=(const UnwritableRuntime &) = delete;

    bool isValid() const { return QFileInfo(runtime()).isFile(); }
    QString runtime() const { return m_dir.filePath(QStringLiteral("runtime")); }
    // Where the engine's profiles would go.
    QString workFolder() const { return runtime() + QStringLiteral("/zentabo-engine"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
