#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace calc {

class Worksheet;
struct WorkbookData;

class Workbook
{
public:
    Workbook() = default;
    bool isNull() const { return !d; }

    QString name() const;
    QString fullName() const;
    void activate();
    // Off, the engine keeps no undo record of later changes: an undo record
    // of a paste or a clear is a copy of every cell it touches.
    void setUndoRecorded(bool on);
    bool isUndoRecorded() const;
    // Takes back the last recorded change, as the user's undo does; throws
    // when there is none to take back.
    void undo();
    // Whether it holds changes that its file does not have yet.
    bool isModified() const;
    // What the engine would ask about on closing; nothing is written.
    void setModified(bool modified);
    // Locks the workbook's structure, as people do to keep a sheet hidden:
    // its sheets can then be neither shown, hidden, added nor removed.
    void protectStructure(const QString &password);
    // False for a new workbook that was never saved: it has nowhere to be
    // saved to without a name.
    bool hasFile() const;
    // Writes the workbook to its own file, in the format it was read in.
    void save();
    // Closing never saves unless asked; the workbook handle is dead after.
    void close(bool saveChanges = false);

    int worksheetCount() const;
    // 1-based position, as the sheet tabs count.
    Worksheet worksheet(int position) const;
    // Exact name first, then a case-insensitive match as a spreadsheet does.
    Worksheet worksheet(const QString &name) const;
    QList<Worksheet> worksheets() const;
    // The sheets' names in their order, in one call.
    QStringList worksheetNames() const;
    Worksheet activeSheet() const;
    // A new empty sheet in front of the active sheet, which it replaces as
    // the active one.
    Worksheet add();
    Worksheet addAfter(const Worksheet &after);

    // The rows the workbook's file format keeps when it is saved: 65536 for
    // the old binary format, else as many as a sheet has.
    int formatRowCount() const;
    // The longest sheet name the workbook's file format keeps; a new
    // workbook, not saved yet, counts as an Excel one.
    int sheetNameLimit() const;
    // A name no sheet bears in any letter case, within that limit: `wanted`
    // itself where it can be, else `wanted` cut to the limit, cut further
    // where needed to make room for a suffix "_2", "_3", ... that makes it
    // unique.
    QString fittedSheetName(const QString &wanted) const;

    // The day a date's serial number counts from: 1899-12-30 in the 1900
    // date system, 1904-01-01 in the 1904 one. Changing it leaves the
    // serial numbers, so the cells then show other days.
    QDate nullDate() const;
    void setNullDate(const QDate &date);

    // Writes the workbook in the format its extension names (.xls, .xlsx);
    // the open document keeps its own location.
    void saveCopyAs(const QString &path) const;

    bool operator==(const Workbook &other) const { return d == other.d; }

private:
    friend class EngineInspection;
    friend class Application;
    friend class Worksheet;
    friend class Range;
    explicit Workbook(std::shared_ptr<WorkbookData> data)
        : d(std::move(data))
    {
    }
    std::shared_ptr<WorkbookData> d;
};

} // namespace calc
