#include "MergedWorkbookFile.h"

#include "MergeTexts.h"
#include "WorkPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

QString MergedWorkbookFile::s_mergedWorkbookPath;

QString MergedWorkbookFile::extensionFor(const QList<SourceFile> &files)
{
    for (const SourceFile &f : files) {
        if (f.path.contains(QLatin1String(".xlsx")) || f.path.contains(QLatin1String(".XLSX")))
            return QStringLiteral(".xlsx");
    }
    return QStringLiteral(".xls");
}

QString MergedWorkbookFile::insertExtensionFor(const QList<SourceFile> &files)
{
    for (const SourceFile &f : files) {
        if (f.path.contains(QLatin1String("xlsx")))
            return QStringLiteral(".xlsx");
    }
    return QStringLiteral(".xls");
}

QString MergedWorkbookFile::freePath(const QString &folder, const QDateTime &when, const QString &extension)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString name = MergeTexts::mergedFileName(when, extension);
    QString path = dir + name;
    const QString stem = name.chopped(extension.size());
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir + stem + QStringLiteral("_%1").arg(n) + extension;
    return path;
}

QString MergedWorkbookFile::createFrom(const QString &templatePath, const QString &folder, const QString &extension,
                                       const QDateTime &when)
{
    if (!QFileInfo(templatePath).isFile())
        throw std::runtime_error(QStringLiteral("找不到模板文件：%1").arg(QDir::toNativeSeparators(templatePath)).toStdString());
    const QString path = freePath(folder, when, extension);
    if (!QFile::copy(templatePath, path))
        throw std::runtime_error(QStringLiteral("无法创建合并文件：%1").arg(QDir::toNativeSeparators(path)).toStdString());
    // The template may be read-only where it is installed; its copy must not.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    return path;
}

QString MergedWorkbookFile::file1000(const QList<SourceFile> &files, const WorkPaths &paths, const QDateTime &when)
{
    const QString extension = extensionFor(files);
    const QString templatePath = paths.programFolder() + QStringLiteral("/test") + extension;
    s_mergedWorkbookPath = createFrom(templatePath, paths.tempFolder(), extension, when);
    return s_mergedWorkbookPath;
}

QString MergedWorkbookFile::mergedWorkbookPath()
{
    return s_mergedWorkbookPath;
}
