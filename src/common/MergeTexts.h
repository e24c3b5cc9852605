#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts a merge shows and the names it gives, in one place.
namespace MergeTexts {

inline const QString resultOk = QStringLiteral("--------合并OK");
inline const QString resultFailed = QStringLiteral("--------不成功，需重新合并");
inline const QString completionTitle = QStringLiteral("提示");
inline const QString completionMessage =
    QStringLiteral("文件已经合并完毕；点击 确定 打开合并的文件；请注意保存（方法同常规Excel使用）！");
inline const QString emptyRowCaption = QStringLiteral("分析空行...");
// Shown in the progress window when the engine ends in the middle of a merge.
inline const QString engineEndedCaption = QStringLiteral("合并未能完成：电子表格引擎意外退出");
inline const QString engineEndedReport = QStringLiteral("合并未能完成：电子表格引擎意外退出，请重新合并！");

// 进度：（3/12）
QString progressCaption(int position, int count);
QString resultLine(const QString &path, bool opened);
// The result line of a file some of whose rows did not fit below the last
// row (`limit`) of the merged workbook's format.
QString resultLineRowsNotFitted(const QString &path, int rows, int limit);
// The result line of a file some of whose sheets' cells could not be
// carried into the merged workbook: a copy, paste or write failed.
QString resultLineSheetsNotCopied(const QString &path, const QStringList &sheets);
// The result line of a file whose sheets were copied only in part, because
// the user chose to stop at the sheet-count warning.
QString resultLineSheetsCut(const QString &path);
// "无法启动电子表格引擎：" and the reason, in words for the user.
QString engineStartReport(const QString &reason);
QString mergedWorkbookNotOpened(const QString &path);
// Why a file or folder could not be written, from the errno of the step
// that failed, in words for the user.
QString writeFailureReason(int error);
// The engine's work folder (its profile's place) cannot be written.
QString engineFolderUnwritable(const QString &folder, int error);
// "zentabo" + ddMMhhss + extension (".xls" or ".xlsx"): day, month, hour and
// second, with no minutes and no year.
QString mergedFileName(const QDateTime &when, const QString &extension);

} // namespace MergeTexts
