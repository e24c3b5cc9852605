/*
 * Makes the merged workbook file as a new byte-for-byte copy of a template, never over an existing
 * file, and removes it again on request. file1000() picks the template by extension, createFrom()
 * finds a free name with freePath() and copies with copyNew(), and any failure becomes a
 * std::runtime_error with the reason for the user. The last path made by file1000() is kept in
 * s_mergedWorkbookPath until discard() removes that same file.
 */
#include "MergedWorkbookFile.h"

#include "MergeTexts.h"
#include "WorkPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Why a file could not be made in `folder`, in words for the user.
QString reasonFor(int error, const QString &folder)
{
    // A missing folder gets its own reason instead of the errno text.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("文件夹不存在");
    return MergeTexts::writeFailureReason(error);
}

// Copies the template byte for byte into a new file, never over an existing
// one; 0 or the errno of the step that failed, with nothing left behind.
int copyNew(const QString &from, const QString &to)
{
    QFile source(from);
    // QFile gives no errno, so an unreadable template is reported as EIO.
    if (!source.open(QIODevice::ReadOnly))
        return EIO;
    const QByteArray data = source.readAll();
    // O_EXCL makes the open fail with EEXIST if the path was taken after freePath() found it free,
    // so an existing file is never replaced.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = 0;
    // A short write moves `done` forward and the rest is written on the next pass; a write
    // interrupted by a signal is tried again.
    for (qsizetype done = 0; done < data.size() && error == 0;) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    // A failing close counts only when no write failed first, so the first error is the one
    // reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        QFile::remove(to);
    return error;
}

} // namespace

QString MergedWorkbookFile::s_mergedWorkbookPath;

QString MergedWorkbookFile::extensionFor(const QList<SourceFile> &files)
{
    for (const SourceFile &f : files) {
        // Case-sensitive: a row holding only ".Xlsx" still gives ".xls".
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
    // The stem is the name with its extension cut off, so numbered names keep the extension at the
    // end.
    const QString stem = name.chopped(extension.size());
    // With "X.xls" and "X_2.xls" both present, the loop tries "X_2.xls" and then returns
    // "X_3.xls".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir + stem + QStringLiteral("_%1").arg(n) + extension;
    return path;
}

QString MergedWorkbookFile::createFrom(const QString &templatePath, const QString &folder, const QString &extension,
                                       const QDateTime &when)
{
    if (!QFileInfo(templatePath).isFile())
        throw std::runtime_error(
            QStringLiteral("找不到模板文件：%1").arg(QDir::toNativeSeparators(templatePath)).toStdString());
    const QString path = freePath(folder, when, extension);
    if (const int error = copyNew(templatePath, path))
        throw std::runtime_error(QStringLiteral("无法创建合并文件：%1（%2）")
                                     .arg(QDir::toNativeSeparators(path), reasonFor(error, folder))
                                     .toStdString());
    return path;
}

QString MergedWorkbookFile::file1000(const QList<SourceFile> &files, const WorkPaths &paths, const QDateTime &when)
{
    s_mergedWorkbookPath = createFrom(file1000Template(files, paths), paths.tempFolder(), extensionFor(files), when);
    return s_mergedWorkbookPath;
}

QString MergedWorkbookFile::file1000Template(const QList<SourceFile> &files, const WorkPaths &paths)
{
    return paths.programFolder() + QStringLiteral("/test") + extensionFor(files);
}

QString MergedWorkbookFile::mergedWorkbookPath()
{
    return s_mergedWorkbookPath;
}

void MergedWorkbookFile::discard(const QString &path)
{
    QFile::remove(path);
    // The remembered path is cleared only when it names the removed file.
    if (s_mergedWorkbookPath == path)
        s_mergedWorkbookPath.clear();
}

void MergedWorkbookFile::discardBlank(const QString &path, const QString &templatePath)
{
    QFile made(path);
    QFile blank(templatePath);
    // Sizes are compared first, so a file of another size is never read.
    if (!made.open(QIODevice::ReadOnly) || !blank.open(QIODevice::ReadOnly) || made.size() != blank.size() ||
        made.readAll() != blank.readAll())
        return;
    made.close();
    discard(path);
}
