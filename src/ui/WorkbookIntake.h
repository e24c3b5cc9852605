#pragma once

#include "WorkPaths.h"

#include <QString>
#include <optional>

class QLineEdit;
class QListWidget;
class SourceFileList;

// The last step of every addition to the source file list: makes sure the
// work folders exist, ticks every row and drops the rows that are no Excel
// workbook path, reads the sheet names of the first workbook into the two
// source sheet lists, and writes the count line.
class WorkbookIntake
{
public:
    struct Controls
    {
        SourceFileList *files = nullptr;
        QListWidget *sheetList = nullptr;    // List2
        QListWidget *sumSheetList = nullptr; // caiwu0
        QLineEdit *countLine = nullptr;      // Text3
    };

    WorkbookIntake(const WorkPaths &paths, const Controls &controls);

    // Runs the intake. When it had to create a work folder, nothing that
    // fails afterwards stops it. Otherwise the first failure ends it there
    // and its cause is returned; the count line then keeps its text.
    std::optional<QString> mmmfile();

    // True for any existing file or folder.
    static bool folderExists(const QString &fileName);

private:
    // Creates the missing work folders; true when any had to be created.
    bool ensureWorkFolders() const;
    void filterRows() const;
    std::optional<QString> readSheetNames(bool skipOnError) const;
    void writeCountLine() const;

    WorkPaths m_paths;
    Controls m_controls;
};
