#include "Application.h"

#include "CopyBuffer.h"
#include "EnginePool.h"
#include "HandedOverEngines.h"
#include "LayerData.h"
#include "OpenInteractionHandler.h"
#include "Range.h"
#include "RunningEngines.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QFileInfo>
#include <QUrl>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

using namespace uno;

namespace {

QString filterOf(const Reference<css::frame::XModel> &model)
{
    const auto args = model->getArgs();
    for (const auto &a : args) {
        if (a.Name == "FilterName") {
            rtl::OUString name;
            a.Value >>= name;
            return toQ(name);
        }
    }
    return {};
}

void showFrame(const Reference<css::frame::XModel> &model, bool visible)
{
    const Reference<css::frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        return;
    const Reference<css::frame::XFrame> frame = controller->getFrame();
    if (!frame.is())
        return;
    const Reference<css::awt::XWindow> window = frame->getContainerWindow();
    if (!window.is())
        return;
    if (visible) {
        // A frame loaded hidden never built its bars: build them before it
        // is shown, or the user gets a bare grid.
        Reference<css::beans::XPropertySet> frameProps(frame, UNO_QUERY);
        Reference<css::frame::XLayoutManager> layout;
        if (frameProps.is())
            frameProps->getPropertyValue("LayoutManager") >>= layout;
        window->setVisible(true);
        if (layout.is()) {
            static const char *const elements[] = {
                "private:resource/menubar/menubar",         "private:resource/toolbar/standardbar",
                "private:resource/toolbar/formatobjectbar", "private:resource/toolbar/formulabar",
                "private:resource/statusbar/statusbar",
            };
            for (const char *e : elements) {
                const rtl::OUString url = rtl::OUString::createFromAscii(e);
                layout->createElement(url);
                layout->showElement(url);
            }
            layout->doLayout();
        }
        Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
        frame->activate();
    } else {
        window->setVisible(false);
    }
}

void setSetting(const Reference<css::uno::XComponentContext> &context, const char *node, const char *name, bool on)
{
    const Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(context);
    const css::uno::Any arg(prop("nodepath", css::uno::Any(rtl::OUString::createFromAscii(node))));
    const css::uno::Sequence<css::uno::Any> args(&arg, 1);
    const Reference<css::container::XNameReplace> access(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess", args),
        UNO_QUERY_THROW);
    access->replaceByName(rtl::OUString::createFromAscii(name), css::uno::Any(on));
    Reference<css::util::XChangesBatch>(access, UNO_QUERY_THROW)->commitChanges();
}

// The profile keeps the engine from asking anything while it works hidden.
// A person working in it relies on what those settings take away: a
// recovery copy after a crash, and a question before a paste replaces
// filled cells.
void setUserSafeguards(const Reference<css::uno::XComponentContext> &context, bool on)
{
    setSetting(context, "/org.openoffice.Office.Recovery/AutoSave", "Enabled", on);
    setSetting(context, "/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", on);
    setSetting(context, "/org.openoffice.Office.Calc/Input", "ReplaceCellsWarning", on);
}

} // namespace

void ApplicationData::forget(const WorkbookData *book)
{
    std::erase_if(books, [book](const auto &b) { return b.get() == book; });
    if (active.expired() && !books.empty())
        active = books.back();
}

std::shared_ptr<WorkbookData> ApplicationData::newWorkbook(bool hidden)
{
    const Reference<css::frame::XComponentLoader> loader(process->desktop(), UNO_QUERY_THROW);
    const auto args = props({prop("Hidden", css::uno::Any(hidden))});
    const Reference<css::lang::XComponent> component =
        loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, args);
    auto book = std::make_shared<WorkbookData>();
    book->doc.set(component, UNO_QUERY_THROW);
    book->model.set(component, UNO_QUERY_THROW);
    return book;
}

void ApplicationData::showFrames(bool show)
{
    for (const auto &book : books) {
        if (!book->closed) {
            try {
                // The user sees the sheet made active last; from now on
                // the shown sheet is the user's to change.
                book->showActiveSheet();
                book->forgetShownSheet();
                showFrame(book->model, show);
            } catch (const css::uno::Exception &) {
            }
        }
    }
}

Application::Application()
    : d(std::make_shared<ApplicationData>())
{
}

Application::~Application()
{
    // Let go while visible: the user works in the engine now, and it ends
    // when the user has closed its last workbook.
    if (d->visible && d->process && d->process->startedHere() && d->process->isRunning())
        HandedOverEngines::adopt(std::move(d->process));
}

std::unique_ptr<Application> Application::create()
{
    std::unique_ptr<Application> app(new Application);
    app->d->process = EnginePool::take();
    return app;
}

bool Application::isVisible() const
{
    return d->visible;
}

void Application::setVisible(bool visible)
{
    // While the instance is invisible its workbooks open hidden, so hiding
    // it again has nothing to hide.
    if (!visible && !d->visible)
        return;
    guarded("Visible", [&] {
        // Hidden work and the user's review need different settings; they
        // change only when the instance changes hands.
        if (visible != d->visible && d->process) {
            setUserSafeguards(d->process->context(), visible);
            if (visible)
                d->process->handOver();
            else
                d->process->takeBack();
        }
        d->showFrames(visible);
        d->visible = visible;
    });
    // A visible instance is the user's from now on; later commands of the
    // program may attach to it again.
    if (visible)
        RunningEngines::remember(*this);
}

void Application::setCutCopyMode(bool on)
{
    if (!on)
        CopyBuffer::clear();
}

bool Application::askToUpdateLinks() const
{
    return d->askToUpdateLinks;
}

void Application::setAskToUpdateLinks(bool ask)
{
    // Links are never updated by this layer, so there is no question to
    // switch off; the flag is kept for whoever reads it back.
    d->askToUpdateLinks = ask;
}

void Application::quit()
{
    // The program never saves a workbook on quit; closing them first keeps
    // the engine from asking whether to save, a question nobody would see.
    for (const auto &book : d->books) {
        if (!book->closed)
            closeComponent(Reference<css::lang::XComponent>(book->model, UNO_QUERY));
        book->closed = true;
    }
    d->books.clear();
    RunningEngines::forget(*this);
    if (d->process)
        d->process->terminate();
}

qint64 Application::processId() const
{
    return d->process ? d->process->pid() : 0;
}

QList<Workbook> Application::workbooks() const
{
    QList<Workbook> list;
    for (const auto &book : d->books)
        list.append(Workbook(book));
    return list;
}

Workbook Application::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw CalcError(QStringLiteral("Not a file: %1").arg(path));
    if (info.size() == 0)
        throw CalcError(QStringLiteral("An empty file is not a workbook: %1").arg(path));

    return guarded("Workbooks.Open", [&] {
        const Reference<css::frame::XComponentLoader> loader(d->process->desktop(), UNO_QUERY_THROW);
        const Reference<css::task::XInteractionHandler> handler(new OpenInteractionHandler(info.absoluteFilePath()));
        const auto args = props({
            prop("Hidden", css::uno::Any(!d->visible)),
            prop("UpdateDocMode", css::uno::Any(sal_Int16(css::document::UpdateDocMode::NO_UPDATE))),
            prop("MacroExecutionMode", css::uno::Any(sal_Int16(css::document::MacroExecMode::NEVER_EXECUTE))),
            prop("InteractionHandler", css::uno::Any(handler)),
            prop("Silent", css::uno::Any(true)),
            // Off its main thread the engine reads the sheets of an .xlsx
            // file with its event loop waiting on a second thread, which on
            // an X display costs about a third more time per file.
            prop("OnMainThread", css::uno::Any(true)),
        });
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded());
        const Reference<css::lang::XComponent> component = loader->loadComponentFromURL(toO(url), "_blank", 0, args);
        if (!component.is())
            throw CalcError(QStringLiteral("The file cannot be opened as a workbook: %1").arg(path));
        Reference<css::sheet::XSpreadsheetDocument> doc(component, UNO_QUERY);
        Reference<css::frame::XModel> model(component, UNO_QUERY);
        if (!doc.is() || !model.is()) {
            closeComponent(component);
            throw CalcError(QStringLiteral("Not a spreadsheet: %1").arg(path));
        }
        if (OpenInteractionHandler::isTextFilter(filterOf(model)) && !OpenInteractionHandler::looksLikeText(path)) {
            closeComponent(component);
            throw CalcError(QStringLiteral("Not a workbook: %1").arg(path));
        }
        auto book = std::make_shared<WorkbookData>();
        book->app = d;
        book->doc = doc;
        book->model = model;
        book->path = info.absoluteFilePath();
        book->title = info.fileName();
        d->books.push_back(book);
        d->active = book;
        return Workbook(book);
    });
}

Workbook Application::add()
{
    return guarded("Workbooks.Add", [&] {
        auto book = d->newWorkbook(!d->visible);
        book->app = d;
        book->title = QStringLiteral("Book%1").arg(d->books.size() + 1);
        d->books.push_back(book);
        d->active = book;
        Workbook wb(book);
        // A new workbook has one sheet, named as the merges expect of a
        // fresh workbook.
        wb.worksheet(1).setName(QStringLiteral("Sheet1"));
        return wb;
    });
}

Workbook Application::activeWorkbook() const
{
    return Workbook(d->active.lock());
}

Range Application::selection() const
{
    const auto book = d->active.lock();
    if (!book)
        throw CalcError(QStringLiteral("No workbook is active"));
    return guarded("Selection", [&] {
        book->showActiveSheet();
        Reference<css::view::XSelectionSupplier> supplier(book->controller(), UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> addressable(supplier->getSelection(), UNO_QUERY);
        if (!addressable.is())
            throw CalcError(QStringLiteral("The selection is not a cell range"));
        const auto a = addressable->getRangeAddress();
        Workbook wb(book);
        Worksheet sheet = wb.worksheet(a.Sheet + 1);
        return sheet.range(CellAddress::absolute(rectOf(a)));
    });
}

Range Application::activeCell() const
{
    const Range sel = selection();
    return sel.worksheet().cell(sel.row(), sel.column());
}

int Application::countA(const Range &range) const
{
    return guarded("CountA", [&] {
        const Reference<css::table::XCellRange> cells = cellRange(*range.worksheet().d, range.rect());
        Reference<css::sheet::XCellRangesQuery> query(cells, UNO_QUERY_THROW);
        using namespace css::sheet::CellFlags;
        const auto found = query->queryContentCells(sal_Int16(VALUE | DATETIME | STRING | FORMULA));
        int count = 0;
        for (const auto &a : found->getRangeAddresses())
            count += (a.EndColumn - a.StartColumn + 1) * (a.EndRow - a.StartRow + 1);
        return count;
    });
}

} // namespace calc
