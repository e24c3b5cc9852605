/*
 * Cleans the root and program folder once, at construction, so derived paths get exactly one
 * separator: root "/home/u/MTQHB/" yields "/home/u/MTQHB/TEMP/".
 */
#include "WorkPaths.h"

#include <QCoreApplication>
#include <QDir>

WorkPaths::WorkPaths()
    : WorkPaths(defaultWorkRoot(), defaultProgramFolder())
{
}

WorkPaths::WorkPaths(const QString &workRoot, const QString &programFolder)
    : m_root(QDir::cleanPath(workRoot))
    , m_program(QDir::cleanPath(programFolder))
{
}

QString WorkPaths::tempFolder() const
{
    return m_root + QStringLiteral("/TEMP/");
}

QString WorkPaths::outFolder() const
{
    return m_root + QStringLiteral("/OUT/");
}

QString WorkPaths::defaultProgramFolder()
{
    // Without a QCoreApplication instance, applicationDirPath cannot be asked, so the current
    // directory is used instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString WorkPaths::defaultWorkRoot()
{
    return QDir::homePath() + QStringLiteral("/MTQHB");
}
