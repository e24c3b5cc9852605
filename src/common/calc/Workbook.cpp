/*
 * Wraps a workbook held by the engine: each handle shares one WorkbookData `d`, and each engine
 * call runs inside `guarded`, which is given a label for the call. Most calls first run
 * `d->checkOpen()`. Sheets are fetched by their 0-based engine index through `sheetAt` and given
 * out by 1-based position. After sheets are inserted, `forgetShownSheet` runs. `save` and
 * `saveCopyAs` run `showActiveSheet` before storing. `close` marks the data closed and asks the
 * application to forget it.
 */
#include "Workbook.h"

#include "LayerData.h"
#include "Worksheet.h"

#include <QFileInfo>
#include <QUrl>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <limits>

namespace calc {

using namespace uno;

namespace {

// The workbook's sheets as an indexed container, which serves both for counting sheets and for
// fetching one by position.
Reference<css::container::XIndexAccess> sheetIndex(const WorkbookData &book)
{
    return book.sheets();
}

// Builds a new WorksheetData on each call and shares `book` with it. `index` is 0-based, and an
// index past the end throws IndexOutOfBoundsException from `getByIndex`, which `worksheet(int)`
// catches. UNO_QUERY_THROW throws where the element gives no interface of the sheet's type.
std::shared_ptr<WorksheetData> sheetAt(const std::shared_ptr<WorkbookData> &book, int index)
{
    auto data = std::make_shared<WorksheetData>();
    data->book = book;
    data->sheet.set(sheetIndex(*book)->getByIndex(index), UNO_QUERY_THROW);
    return data;
}

// The names of the sheets in their order, in lower case: one call for all.
QStringList takenNames(const WorkbookData &book)
{
    QStringList taken;
    for (const rtl::OUString &name : book.sheetsByName()->getElementNames())
        taken << toQ(name).toLower();
    return taken;
}

// A name for a new sheet that no sheet bears yet, in any letter case.
QString freeSheetName(const WorkbookData &book)
{
    const QStringList taken = takenNames(book);
    // Counting starts one past the number of sheets. With "Sheet1" and "Sheet2" taken, "Sheet3" is
    // tried first; if a sheet is already named "SHEET3", the loop goes on to "Sheet4". A list of n
    // names can block at most n candidates, so the loop ends.
    for (qsizetype n = taken.size() + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        if (!taken.contains(name.toLower()))
            return name;
    }
}

// Picks the engine's export filter from the path's extension, in any letter case, so "Book.XLSX"
// gets the xlsx filter. A path with any other extension, or none, throws before anything is
// written.
QString filterForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("MS Excel 97");
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("Calc MS Excel 2007 XML");
    if (suffix == QLatin1String("ods"))
        return QStringLiteral("calc8");
    throw CalcError(QStringLiteral("No workbook format for %1").arg(path));
}

} // namespace

namespace {

// Cut at a character, never between the two halves of a surrogate pair.
QString cutTo(const QString &name, int length)
{
    if (name.size() <= length)
        return name;
    // With a limit of 31 and a high surrogate at index 30, only 30 characters are kept, so the
    // pair is dropped whole rather than split. A length of 0 gives an empty string.
    if (length > 0 && name.at(length - 1).isHighSurrogate())
        --length;
    return name.left(length);
}

} // namespace

int Workbook::formatRowCount() const
{
    return guarded("FileFormat", [&] {
        d->checkOpen();
        // The binary formats (Excel 97 and before) end at row 65536.
        const QString name = d->filterName();
        // Only the prefix of the filter name is compared, so a filter name that starts with one of
        // these four also gets the 65536-row limit.
        if (name.startsWith(QLatin1String("MS Excel 97")) || name.startsWith(QLatin1String("MS Excel 95")) ||
            name.startsWith(QLatin1String("MS Excel 5.0")) || name.startsWith(QLatin1String("MS Excel 4.0")))
            return 65536;
        return CellAddress::maxRows;
    });
}

int Workbook::sheetNameLimit() const
{
    return guarded("FileFormat", [&] {
        d->checkOpen();
        // Every Excel format ends at 31 characters, and a new workbook, which
        // the engine gives its own format until saved, will be saved in one;
        // a file of the engine's own format keeps any length.
        if (!d->path.isEmpty() && d->filterName().startsWith(QLatin1String("calc8")))
            return std::numeric_limits<int>::max();
        return 31;
    });
}

QString Workbook::fittedSheetName(const QString &wanted) const
{
    // The limit and the taken names are each read once, so the loop below makes no engine calls.
    const int limit = sheetNameLimit();
    const QStringList taken = guarded("Worksheets.Name", [&] { return takenNames(*d); });
    QString name = cutTo(wanted, limit);
    // The suffix takes the place of the name's last characters, as the
    // name may grow no longer.
    for (int n = 2; taken.contains(name.toLower()); ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        name = cutTo(wanted, limit - int(suffix.size())) + suffix;
    }
    return name;
}

QDate Workbook::nullDate() const
{
    // The engine keeps the null date as a Julian day number, which QDate converts in both
    // directions.
    return guarded("NullDate", [&] { return QDate::fromJulianDay(d->nullDay()); });
}

void Workbook::setNullDate(const QDate &date)
{
    guarded("NullDate", [&] {
        // An invalid date is turned away before the engine is touched.
        if (!date.isValid())
            throw CalcError(QStringLiteral("Not a date"));
        d->setNullDay(date.toJulianDay());
    });
}

QString Workbook::name() const
{
    return d->title;
}

QString Workbook::fullName() const
{
    // A workbook never saved has no path, so its title stands in for the full name.
    return d->path.isEmpty() ? d->title : d->path;
}

void Workbook::activate()
{
    d->checkOpen();
    // If the application is gone, the call does nothing more. The workbook becomes the active one
    // even when nothing is shown, and the frame is only brought forward when the application is
    // visible.
    if (auto app = d->app.lock()) {
        app->active = d;
        if (app->visible) {
            guarded("Workbook.Activate", [&] {
                auto frame = d->controller()->getFrame();
                if (frame.is())
                    frame->activate();
            });
        }
    }
}

bool Workbook::isModified() const
{
    return guarded("Workbook.Saved", [&] {
        d->checkOpen();
        const Reference<css::util::XModifiable> modifiable(d->model, UNO_QUERY_THROW);
        return bool(modifiable->isModified());
    });
}

void Workbook::setModified(bool modified)
{
    guarded("Workbook.Saved", [&] {
        d->checkOpen();
        Reference<css::util::XModifiable>(d->model, UNO_QUERY_THROW)->setModified(modified);
    });
}

void Workbook::protectStructure(const QString &password)
{
    guarded("Workbook.Protect", [&] {
        d->checkOpen();
        Reference<css::util::XProtectable>(d->doc, UNO_QUERY_THROW)->protect(toO(password));
    });
}

void Workbook::setUndoRecorded(bool on)
{
    guarded("Workbook.UndoRecorded", [&] {
        d->checkOpen();
        const Reference<css::beans::XPropertySet> properties(d->model, UNO_QUERY_THROW);
        properties->setPropertyValue("IsUndoEnabled", css::uno::Any(on));
    });
}

bool Workbook::isUndoRecorded() const
{
    return guarded("Workbook.UndoRecorded", [&] {
        d->checkOpen();
        const Reference<css::beans::XPropertySet> properties(d->model, UNO_QUERY_THROW);
        bool on = false;
        // If the property holds no bool, the extraction leaves `on` false.
        properties->getPropertyValue("IsUndoEnabled") >>= on;
        return on;
    });
}

void Workbook::undo()
{
    guarded("Workbook.Undo", [&] {
        d->checkOpen();
        const Reference<css::document::XUndoManagerSupplier> supplier(d->model, UNO_QUERY_THROW);
        // What the engine's undo manager does when there is nothing to undo determines the error;
        // `guarded` handles it like any other failure.
        supplier->getUndoManager()->undo();
    });
}

bool Workbook::hasFile() const
{
    return !d->path.isEmpty();
}

void Workbook::save()
{
    guarded("Workbook.Save", [&] {
        d->checkOpen();
        // The file keeps which sheet was active.
        d->showActiveSheet();
        Reference<css::frame::XStorable> storable(d->model, UNO_QUERY_THROW);
        storable->store();
    });
}

void Workbook::close(bool saveChanges)
{
    // The check comes before saving. If `save` throws, the workbook stays open and its handle
    // stays usable.
    if (!d || d->closed)
        throw CalcError(QStringLiteral("The workbook is not open"));
    if (saveChanges)
        save();
    guarded("Workbook.Close", [&] {
        // A model without XCloseable is disposed instead.
        Reference<css::util::XCloseable> closeable(d->model, UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            d->model->dispose();
    });
    // The flag is set only once the close step returned. If it throws, the workbook still counts
    // as open.
    d->closed = true;
    if (auto app = d->app.lock())
        app->forget(d.get());
}

int Workbook::worksheetCount() const
{
    return guarded("Worksheets.Count", [&] { return int(sheetIndex(*d)->getCount()); });
}

Worksheet Workbook::worksheet(int position) const
{
    return guarded("Worksheets(index)", [&] {
        // Position 1 is engine index 0. Positions below 1 and past the last sheet fail with the
        // same message, the first without any engine call.
        const CalcError none(QStringLiteral("There is no sheet at position %1").arg(position));
        if (position < 1)
            throw none;
        // The engine says when there is no such sheet: asking for the count
        // first would cost a call on every lookup.
        try {
            return Worksheet(sheetAt(d, position - 1));
        } catch (const css::lang::IndexOutOfBoundsException &) {
            throw none;
        }
    });
}

Worksheet Workbook::worksheet(const QString &name) const
{
    return guarded("Worksheets(name)", [&] {
        // No two sheets share a name in any letter case, so a sheet the
        // engine finds by the name as given is the one the walk below would
        // find, in one call instead of one per sheet. The walk stays for a
        // name given in other letter case.
        const Reference<css::container::XNameAccess> byName = d->sheetsByName();
        // Without name access the lookup falls through to the walks. A missing name is swallowed
        // and leaves `sheet` null, and so does an element that is not a sheet, through UNO_QUERY.
        if (byName.is()) {
            auto data = std::make_shared<WorksheetData>();
            data->book = d;
            try {
                data->sheet.set(byName->getByName(toO(name)), UNO_QUERY);
            } catch (const css::container::NoSuchElementException &) {
            }
            if (data->sheet.is())
                return Worksheet(data);
        }
        // The fallback builds a handle for every sheet and asks each for its name, up to twice per
        // sheet. The exact match wins over a match in other letter case.
        const auto sheets = worksheets();
        for (const Worksheet &s : sheets) {
            if (s.name() == name)
                return s;
        }
        for (const Worksheet &s : sheets) {
            if (s.name().compare(name, Qt::CaseInsensitive) == 0)
                return s;
        }
        throw CalcError(QStringLiteral("There is no sheet named %1").arg(name));
    });
}

QStringList Workbook::worksheetNames() const
{
    return guarded("Worksheets.Name", [&] {
        QStringList names;
        for (const rtl::OUString &name : d->sheetsByName()->getElementNames())
            names << toQ(name);
        return names;
    });
}

QList<Worksheet> Workbook::worksheets() const
{
    return guarded("Worksheets", [&] {
        QList<Worksheet> list;
        // The count is read once before the walk, and each sheet is fetched by its 0-based index.
        const int count = int(sheetIndex(*d)->getCount());
        for (int i = 0; i < count; ++i)
            list.append(Worksheet(sheetAt(d, i)));
        return list;
    });
}

Worksheet Workbook::activeSheet() const
{
    return guarded("ActiveSheet", [&] {
        auto data = std::make_shared<WorksheetData>();
        data->book = d;
        // The handle wraps whatever sheet the workbook data reports as active, with no check of
        // the workbook being open.
        data->sheet = d->activeSheet();
        return Worksheet(data);
    });
}

Worksheet Workbook::add()
{
    return guarded("Worksheets.Add", [&] {
        // The insert at the active sheet's index pushes that sheet one place right. With the
        // active sheet at index 2, the new one lands at 2 and the old one moves to 3. The handle
        // is taken from index 2 after `forgetShownSheet`.
        const int index = activeSheet().d->index();
        const QString name = freeSheetName(*d);
        d->doc->getSheets()->insertNewByName(toO(name), sal_Int16(index));
        d->forgetShownSheet();
        Worksheet sheet(sheetAt(d, index));
        sheet.activate();
        return sheet;
    });
}

Worksheet Workbook::addAfter(const Worksheet &after)
{
    return guarded("Worksheets.Add", [&] {
        // The new sheet goes right behind `after` and, unlike `add`, is not activated. The index
        // is narrowed to sal_Int16 for the engine's call.
        const int index = after.d->index() + 1;
        d->doc->getSheets()->insertNewByName(toO(freeSheetName(*d)), sal_Int16(index));
        d->forgetShownSheet();
        return Worksheet(sheetAt(d, index));
    });
}

void Workbook::saveCopyAs(const QString &path) const
{
    guarded("SaveCopyAs", [&] {
        d->checkOpen();
        d->showActiveSheet();
        Reference<css::frame::XStorable> storable(d->model, UNO_QUERY_THROW);
        // A relative path is resolved against the working directory before it becomes an encoded
        // file URL. Overwrite replaces any file at that location.
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
        storable->storeToURL(toO(url), props({
                                           prop("FilterName", css::uno::Any(toO(filterForPath(path)))),
                                           prop("Overwrite", css::uno::Any(true)),
                                       }));
    });
}

} // namespace calc
