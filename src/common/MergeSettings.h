#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One row of the source file list: a full path and whether it takes part.
struct SourceFile
{
    QString path;
    bool ticked = true;

    bool operator==(const SourceFile &) const = default;
};

// What one merge takes from the main window when its start button is
// clicked; nothing changes it while the merge runs.
struct MergeSettings
{
    QList<SourceFile> sourceFiles;
    QStringList targetSheetNames;
    QStringList sheetNames;
    QList<int> headerRowsPerSheet;
    QList<int> footerRowsPerSheet;
    int headerRows = 0;
    int footerRows = 0;
    bool allSheets = true;
    QSet<int> sheetPositions; // 1 to 31
    bool valuesOnly = false;
    bool removeEmptyRows = false;
    QString outputFolder; // ends in a separator
};
