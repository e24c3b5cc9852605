#pragma once

#include <QString>
#include <QStringList>

// The folder scan behind the file page: every entry of a folder tree whose
// name matches a wildcard pattern, as full paths.
//
// Matching follows the rules users know from Windows volumes: * and ? as
// wildcards, letters compared without case, and a long name also matches
// through its short form, whose extension is cut to three characters. So
// "*.xls" finds "a.xlsx" as well.
class FileSearch
{
public:
    // Whether a name matches a pattern under the rules above.
    static bool matches(const QString &name, const QString &pattern);
    // The short form of a name: its extension (after the last dot) cut to
    // three characters; a name whose extension is short enough is its own
    // short form.
    static QString shortForm(const QString &name);
    // The plain wildcard test on one form of a name, without case.
    static bool wildcardMatch(const QString &name, const QString &pattern);
};

// Appends to rows, for the folder path and every folder below it, the full
// path of each entry whose name matches searchStr: first the matches of the
// folder itself in name order, then each subfolder in name order, depth
// first. Entries are not tested for being files: a folder whose name matches
// is a row too (and is also scanned). A folder that cannot be listed adds
// nothing. The path gets a trailing "/" when it lacks one, in the caller's
// variable too.
void FindFilesAPI(QString &path, const QString &searchStr, QStringList &rows);

// Cuts the text before its first NUL character, in place, and returns it.
QString StripNulls(QString &text);
