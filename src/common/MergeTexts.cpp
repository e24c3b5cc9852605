/*
 * Turns the numbers, paths, sheet names and errno codes that a merge produces into the Chinese
 * texts it shows the user, and builds the merged file's name. The result lines all put the full
 * path first and append the verdict to it.
 */
#include "MergeTexts.h"

#include <cerrno>

namespace MergeTexts {

QString progressCaption(int position, int count)
{
    return QStringLiteral("进度：（%1/%2）").arg(position).arg(count);
}

QString resultLine(const QString &path, bool opened)
{
    return path + (opened ? resultOk : resultFailed);
}

QString resultLineRowsNotFitted(const QString &path, int rows, int limit)
{
    return path + QStringLiteral("--------部分合并：%1行超出合并文件的最大行数%2，未合并").arg(rows).arg(limit);
}

QString resultLineSheetsNotCopied(const QString &path, const QStringList &sheets)
{
    return path + QStringLiteral("--------部分合并：工作表“%1”未能复制").arg(sheets.join(QStringLiteral("、")));
}

QString resultLineSheetsCut(const QString &path)
{
    return path + QStringLiteral("--------部分合并：只复制了部分工作表");
}

QString engineStartReport(const QString &reason)
{
    return QStringLiteral("无法启动电子表格引擎：%1").arg(reason);
}

QString mergedWorkbookNotOpened(const QString &path)
{
    return QStringLiteral("无法打开合并文件：%1，没有生成合并文件！").arg(path);
}

// Several errno values share one message: EACCES, EPERM and EROFS are all reported as missing
// permission, and any unlisted code gets the generic text.
QString writeFailureReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入该文件夹的权限");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一级不是文件夹");
    default:
        return QStringLiteral("无法写入文件");
    }
}

QString engineFolderUnwritable(const QString &folder, int error)
{
    return QStringLiteral("引擎的工作文件夹“%1”无法写入（%2）").arg(folder, writeFailureReason(error));
}

QString mergedFileName(const QDateTime &when, const QString &extension)
{
    // HH is the 24-hour hour, so 5 March at 14:07:09 with ".xlsx" gives "zentabo05031409.xlsx".
    return QStringLiteral("zentabo") + when.toString(QStringLiteral("ddMMHHss")) + extension;
}

} // namespace MergeTexts
