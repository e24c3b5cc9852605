#pragma once

#include <QDateTime>
#include <QString>

// The texts a merge shows and the names it gives, in one place.
namespace MergeTexts {

inline const QString resultOk = QStringLiteral("--------合并OK");
inline const QString resultFailed = QStringLiteral("--------不成功，需重新合并");
inline const QString completionTitle = QStringLiteral("提示");
inline const QString completionMessage =
    QStringLiteral("文件已经合并完毕；点击 确定 打开合并的文件；请注意保存（方法同常规Excel使用）！");
inline const QString emptyRowCaption = QStringLiteral("分析空行...");

// 进度：（3/12）
QString progressCaption(int position, int count);
QString resultLine(const QString &path, bool opened);
// "zentabo" + ddMMhhss + extension (".xls" or ".xlsx"): day, month, hour and
// second, with no minutes and no year.
QString mergedFileName(const QDateTime &when, const QString &extension);

} // namespace MergeTexts
