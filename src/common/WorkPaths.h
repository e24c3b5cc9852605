#pragma once

#include <QString>

// Where the program keeps its work: the folder MTQHB in the user's home,
// with TEMP and OUT inside. Everything that reads or writes there takes a
// WorkPaths, so tests point it at a temporary folder.
class WorkPaths
{
public:
    WorkPaths();
    WorkPaths(const QString &workRoot, const QString &programFolder);

    QString workRoot() const { return m_root; }         // ~/MTQHB
    QString tempFolder() const;                         // ~/MTQHB/TEMP/
    QString outFolder() const;                          // ~/MTQHB/OUT/
    QString programFolder() const { return m_program; } // folder of the executable

    // The folder of the running executable.
    static QString defaultProgramFolder();
    static QString defaultWorkRoot();

private:
    QString m_root;
    QString m_program;
};
