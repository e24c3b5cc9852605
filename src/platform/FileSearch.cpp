#include "FileSearch.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The names of a folder's entries in name order; empty when the folder
// cannot be listed.
QStringList listNames(const QString &folder)
{
    QStringList names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec);
    if (ec)
        return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        names.append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// A folder entry counts as a subfolder when it is a folder, or when what it
// is cannot be read at all. A symbolic link is not followed: scanning the
// whole tree from "/" must not loop through /proc.
bool countsAsSubfolder(const QString &path)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(fs::path(QFile::encodeName(path).toStdString()), ec);
    if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::unknown)
        return true;
    return st.type() == fs::file_type::directory;
}

bool isDotEntry(const QString &name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

bool FileSearch::wildcardMatch(const QString &name, const QString &pattern)
{
    // Iterative matcher with one backtrack point for the last *.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QString FileSearch::shortForm(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot - 1 <= 3)
        return name;
    return name.left(dot + 4);
}

bool FileSearch::matches(const QString &name, const QString &pattern)
{
    if (wildcardMatch(name, pattern))
        return true;
    const QString shortName = shortForm(name);
    return shortName != name && wildcardMatch(shortName, pattern);
}

QString StripNulls(QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

void FindFilesAPI(QString &path, const QString &searchStr, QStringList &rows)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');

    // Both listings are taken before anything is appended, so a scan of a
    // folder sees the folder as it was when its turn came.
    const QStringList entries = listNames(path);

    QStringList subfolders;
    for (QString name : entries) {
        StripNulls(name);
        if (isDotEntry(name))
            continue;
        if (countsAsSubfolder(path + name))
            subfolders.append(name);
    }

    for (QString name : entries) {
        StripNulls(name);
        if (isDotEntry(name) || !FileSearch::matches(name, searchStr))
            continue;
        rows.append(path + name);
    }

    for (const QString &sub : std::as_const(subfolders)) {
        QString subPath = path + sub + QLatin1Char('/');
        FindFilesAPI(subPath, searchStr, rows);
    }
}
