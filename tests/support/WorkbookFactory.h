#pragma once

#include "Application.h"
#include "Range.h"
#include "Workbook.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// One sheet of a fixture workbook. A cell is a number, a text, a formula
// (a text beginning with "="), or an invalid QVariant for an empty cell;
// rows may be of different lengths. numberFormats maps cell addresses
// ("B2", "A1:A9") to format codes ("0.00", "YYYY-MM-DD"). A hidden sheet's
// tab does not show.
struct FixtureSheet
{
    QString name;
    calc::CellGrid cells;
    QMap<QString, QString> numberFormats = {};
    bool hidden = false;
};
Q_DECLARE_METATYPE(FixtureSheet)

// Builds workbooks for engine tests through the automation layer itself, so
// fixtures are made on the spot instead of being kept as binary files.
class WorkbookFactory
{
public:
    explicit WorkbookFactory(calc::Application &app)
        : m_app(app)
    {
    }

    // A new open workbook holding the sheets in the given order.
    calc::Workbook build(const QList<FixtureSheet> &sheets) const;
    // Builds the workbook, writes it to path in the format its extension
    // names (.xls or .xlsx), closes it and returns path. Sheet names longer
    // than 31 characters, which only other programs give, are kept.
    QString write(const QString &path, const QList<FixtureSheet> &sheets) const;

    // As write(), with the workbook's structure locked under `password`
    // (which may be empty), as Excel writes it into either format.
    QString writeProtected(const QString &path, const QList<FixtureSheet> &sheets, const QString &password) const;

    // Fills one sheet: cells from A1, then the number formats.
    static void fill(const calc::Worksheet &sheet, const FixtureSheet &spec);

    // Turns the hidden sheet `sheetName` of an .xls file that the engine
    // wrote into a very hidden one, as Excel makes them (the engine itself
    // makes none); false when the file holds no such hidden sheet. The name
    // must be plain ASCII.
    static bool makeVeryHidden(const QString &xlsPath, const QString &sheetName);

private:
    calc::Application &m_app;
};

// The one engine of a test suite: start it in initTestCase and quit it in
// cleanupTestCase. Throws CalcError when no engine can be started.
std::unique_ptr<calc::Application> startTestEngine();
// Closes every workbook still open without saving, so one test function
// leaves nothing behind for the next.
void closeAllWorkbooks(calc::Application &app);
// Closes what is open and ends the engine process; safe on a null pointer.
void quitTestEngine(std::unique_ptr<calc::Application> &app);
