#pragma once

#include "Application.h"
#include "MergeSettings.h"
#include "Workbook.h"

#include <QString>
#include <QStringList>

class MergeHost;

// The run state one merge hands to its mode's steps.
struct MergeContext
{
    calc::Application &app;
    const MergeSettings &settings;
    MergeHost &host;
    calc::Workbook merged;    // null when the merged workbook could not be opened
    calc::Workbook source;    // the source workbook of the current row
    int f = 0;                // position of the current row, from 0
    int n = 0;                // rows of the source file list, ticked or not
    QString sheetNameList;    // "//" then every sheet name, each followed by "//"
    QString rowLimit;         // "65536" or "1048576"
    bool stopWalk = false;    // set by a copy step that ends the walk early
    int mergedRows = 1048576; // the last row the merged workbook's format keeps
    int rowsNotFitted = 0;    // rows of the current file left out below that row
    // Sheets of the current file whose cells did not all arrive: a copy,
    // paste or write that carries them failed.
    QStringList sheetsNotCopied = {};
    int resultLines = 0; // lines added to the result list so far
    // The ticked row being worked on (-1 between rows) and whether its
    // result line is shown: an engine that ends in the middle of a row
    // leaves that row failed.
    int rowUnderWay = -1;
    bool rowLineShown = false;

    bool isFirstFile() const { return f == 0; }
    // The index of the current file's result line.
    int resultLine() const { return resultLines - 1; }
    // The name of the source's sheet at `position`, from 1, as read when the
    // file opened; no sheet name holds a "/".
    QString sheetNameAt(int position) const { return sheetNames().value(position - 1); }
    QStringList sheetNames() const { return sheetNameList.split(QStringLiteral("//"), Qt::SkipEmptyParts); }
    void noteNotCopied(const QString &sheet)
    {
        if (!sheetsNotCopied.contains(sheet))
            sheetsNotCopied << sheet;
    }
    bool isLastFile() const { return f == n - 1; }
    // Exact, case-sensitive presence of a sheet name in the source workbook.
    bool sourceHasSheet(const QString &name) const
    {
        return sheetNameList.contains(QStringLiteral("//") + name + QStringLiteral("//"));
    }
};
