#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace calc {

class Workbook;
class Range;
struct ApplicationData;

// One spreadsheet engine instance: its own process, invisible until told
// otherwise. Destroying the object leaves the engine running (a merge hands
// its instance to the user); a visible one ends once the user has closed its
// last workbook. quit() ends it.
class Application
{
public:
    // Starts a new instance; throws CalcError when the engine cannot be
    // started or does not answer in time.
    static std::unique_ptr<Application> create();
    ~Application();

    bool isVisible() const;
    void setVisible(bool visible);
    // False drops what the last copy put in the copy buffer; true changes
    // nothing (there is no marquee to keep).
    void setCutCopyMode(bool on);
    bool askToUpdateLinks() const;
    void setAskToUpdateLinks(bool ask);
    void quit();
    qint64 processId() const;

    // The open workbooks in the order they were opened.
    QList<Workbook> workbooks() const;
    // Opens a workbook without updating links or running macros; fails
    // (CalcError) for anything that is not a readable spreadsheet. A
    // workbook that opens becomes the active one.
    Workbook open(const QString &path);
    // A new empty workbook with one sheet.
    Workbook add();
    Workbook activeWorkbook() const;

    Range activeCell() const;
    Range selection() const;
    // The number of non-empty cells of a range; a formula counts even when
    // it shows an empty text, formatting alone does not.
    int countA(const Range &range) const;

private:
    friend class EngineInspection;
    friend class RunningEngines;
    Application();
    std::shared_ptr<ApplicationData> d;
};

} // namespace calc
