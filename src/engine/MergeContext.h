#pragma once

#include "Application.h"
#include "MergeSettings.h"
#include "Workbook.h"

#include <QString>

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
    // The ticked row being worked on (-1 between rows) and whether its
    // result line is shown: an engine that ends in the middle of a row
    // leaves that row failed.
    int rowUnderWay = -1;
    bool rowLineShown = false;

    bool isFirstFile() const { return f == 0; }
    bool isLastFile() const { return f == n - 1; }
    // Exact, case-sensitive presence of a sheet name in the source workbook.
    bool sourceHasSheet(const QString &name) const
    {
        return sheetNameList.contains(QStringLiteral("//") + name + QStringLiteral("//"));
    }
};
