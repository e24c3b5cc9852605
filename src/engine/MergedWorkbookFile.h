#pragma once

#include "MergeSettings.h"

#include <QDateTime>
#include <QString>

class WorkPaths;

// The merged workbook file: a time-stamped copy of a template workbook that
// a merge fills. An existing file is never replaced.
class MergedWorkbookFile
{
public:
    // ".xlsx" when any row, ticked or not, holds ".xlsx" or ".XLSX".
    static QString extensionFor(const QList<SourceFile> &files);
    // ".xlsx" when any row holds "xlsx" in lower case (the insert merge's rule).
    static QString insertExtensionFor(const QList<SourceFile> &files);

    // The first name that is free in `folder`: the merged file name, then
    // the same name with _2, _3 ... before the extension.
    static QString freePath(const QString &folder, const QDateTime &when, const QString &extension);

    // Copies `templatePath` to a free path in `folder`; returns the new path
    // or throws std::runtime_error with a report for the user.
    static QString createFrom(const QString &templatePath, const QString &folder, const QString &extension,
                              const QDateTime &when = QDateTime::currentDateTime());

    // file1000: the merged workbook of the three merges that start from the
    // template "test.xls"/"test.xlsx", made as a copy in the work temp folder.
    static QString file1000(const QList<SourceFile> &files, const WorkPaths &paths,
                            const QDateTime &when = QDateTime::currentDateTime());

    // The template that file1000() copies for these files.
    static QString file1000Template(const QList<SourceFile> &files, const WorkPaths &paths);

    // The merged workbook of the running (or last) merge.
    static QString mergedWorkbookPath();

    // Removes a file made by createFrom() for a merge that stopped before
    // any engine worked on it: an untouched template copy is of no use.
    static void discard(const QString &path);
    // Removes a file made by createFrom() for a merge that stopped before it
    // could hand anything over, as long as it still holds exactly the
    // template it was copied from: the program never writes it, so anything
    // else in it was put there by someone else, whose file it is now.
    static void discardBlank(const QString &path, const QString &templatePath);

private:
    static QString s_mergedWorkbookPath;
};
