#include "MergeTexts.h"

namespace MergeTexts {

QString progressCaption(int position, int count)
{
    return QStringLiteral("进度：（%1/%2）").arg(position).arg(count);
}

QString resultLine(const QString &path, bool opened)
{
    return path + (opened ? resultOk : resultFailed);
}

QString mergedFileName(const QDateTime &when, const QString &extension)
{
    return QStringLiteral("zentabo") + when.toString(QStringLiteral("ddMMHHss")) + extension;
}

} // namespace MergeTexts
