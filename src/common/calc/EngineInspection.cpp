/*
 * Gives tests access to the engine through the private data of Application and Workbook. The
 * accessors read configuration values, count the desktop's documents, close windows through
 * dispatched commands, save encrypted copies, embed an auto-run macro and report load arguments.
 * Every member except profileFolder wraps its engine calls in guarded() under a label for the
 * call. The members that take a workbook first call checkOpen() on it.
 */
#include "EngineInspection.h"

#include "Application.h"
#include "LayerData.h"
#include "Workbook.h"

#include <QFileInfo>
#include <QUrl>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/document/XEventsSupplier.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace calc {

using namespace uno;

namespace {

// A fresh ConfigurationAccess is made for the node path on each read, so the value is the one the
// engine holds at that moment; an unknown node or name fails inside the engine call.
css::uno::Any readSetting(const Reference<css::uno::XComponentContext> &context, const QString &node,
                          const QString &name)
{
    const Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(context);
    const css::uno::Any arg(prop("nodepath", css::uno::Any(toO(node))));
    const css::uno::Sequence<css::uno::Any> args(&arg, 1);
    const Reference<css::container::XNameAccess> access(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args), UNO_QUERY_THROW);
    return access->getByName(toO(name));
}

} // namespace

bool EngineInspection::setting(const Application &app, const QString &node, const QString &name)
{
    return guarded("Configuration", [&] {
        bool on = false;
        // A value that is not a boolean leaves the result false.
        readSetting(app.d->process->context(), node, name) >>= on;
        return on;
    });
}

QString EngineInspection::settingText(const Application &app, const QString &node, const QString &name)
{
    return guarded("Configuration", [&] {
        rtl::OUString text;
        // A value that is not text leaves the result empty.
        readSetting(app.d->process->context(), node, name) >>= text;
        return toQ(text);
    });
}

void EngineInspection::closeWindowsAsUser(const Application &app)
{
    guarded("CloseWin", [&] {
        const auto context = app.d->process->context();
        const Reference<css::frame::XDispatchHelper> helper = css::frame::DispatchHelper::create(context);
        for (const auto &book : app.d->books) {
            if (book->closed)
                continue;
            const Reference<css::frame::XDispatchProvider> frame(book->controller()->getFrame(), UNO_QUERY_THROW);
            // The flag is set before dispatching, so it stays set even when the dispatch ends the
            // engine.
            book->closed = true;
            // As a user who saved first: no question about unsaved changes.
            Reference<css::util::XModifiable>(book->model, UNO_QUERY_THROW)->setModified(false);
            try {
                // Dispatching .uno:CloseWin on the frame closes the window as its close button
                // would; no flags and no arguments are passed.
                helper->executeDispatch(frame, ".uno:CloseWin", "", 0, {});
            } catch (const css::lang::DisposedException &) {
                // The engine may end with its last window, bridge and all.
            }
        }
        // Every window is closed now, so the application tracks no books.
        app.d->books.clear();
    });
}

QString EngineInspection::profileFolder(const Application &app)
{
    // No engine call is made, so there is no guard; without a process the result is empty.
    return app.d->process ? app.d->process->profileDir() : QString();
}

int EngineInspection::documentCount(const Application &app)
{
    return guarded("Desktop.Components", [&] {
        // The desktop's components include documents the layer never opened; the enumeration gives
        // no size, so they are counted by walking it.
        const auto components = app.d->process->desktop()->getComponents();
        const auto it = components->createEnumeration();
        int count = 0;
        while (it->hasMoreElements()) {
            it->nextElement();
            ++count;
        }
        return count;
    });
}

void EngineInspection::saveCopyWithPassword(const Workbook &book, const QString &path, const QString &password)
{
    guarded("SaveCopyAs", [&] {
        book.d->checkOpen();
        book.d->showActiveSheet();
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Any suffix but xls, none included, gets the XML filter: "book.xlsx" and "book" both save
        // as XML.
        const char *filter = suffix == QLatin1String("xls") ? "MS Excel 97" : "Calc MS Excel 2007 XML";
        Reference<css::frame::XStorable> storable(book.d->model, UNO_QUERY_THROW);
        // A relative path is made absolute against the current folder, then turned into an encoded
        // file URL.
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
        // The binary format takes the password as it is; the XML format
        // encrypts only with the password handed over as encryption data.
        std::vector<css::beans::PropertyValue> args = {
            prop("FilterName", css::uno::Any(rtl::OUString::createFromAscii(filter))),
            prop("Overwrite", css::uno::Any(true)),
        };
        if (suffix == QLatin1String("xls")) {
            args.push_back(prop("Password", css::uno::Any(toO(password))));
        } else {
            css::beans::NamedValue data[2];
            data[0].Name = "OOXPassword";
            data[0].Value <<= toO(password);
            data[1].Name = "CryptoType";
            data[1].Value <<= rtl::OUString("StrongEncryptionDataSpace");
            args.push_back(prop("EncryptionData", css::uno::Any(css::uno::Sequence<css::beans::NamedValue>(data, 2))));
        }
        // storeToURL writes a copy; the document keeps its own location and stays the one the
        // layer holds.
        storable->storeToURL(toO(url), props(args));
    });
}

void EngineInspection::addMacroRunOnOpen(const Workbook &book, const QString &mainSub)
{
    guarded("Macro", [&] {
        book.d->checkOpen();
        Reference<css::document::XEmbeddedScripts> scripts(book.d->model, UNO_QUERY_THROW);
        Reference<css::script::XLibraryContainer> libraries(scripts->getBasicLibraries(), UNO_QUERY_THROW);
        const rtl::OUString library("Standard");
        // The Standard library is created only when it is missing.
        if (!libraries->hasByName(library))
            libraries->createLibrary(library);
        Reference<css::container::XNameContainer> modules(libraries->getByName(library), UNO_QUERY_THROW);
        const rtl::OUString module("AutoRun");
        const css::uno::Any code(toO(mainSub));
        // Replacing an existing module keeps the call repeatable: a second call overwrites the
        // first macro.
        if (modules->hasByName(module))
            modules->replaceByName(module, code);
        else
            modules->insertByName(module, code);

        Reference<css::document::XEventsSupplier> events(book.d->model, UNO_QUERY_THROW);
        const auto binding = props({
            prop("EventType", css::uno::Any(rtl::OUString("Script"))),
            prop("Script", css::uno::Any(rtl::OUString(
                               "vnd.sun.star.script:Standard.AutoRun.Main?language=Basic&location=document"))),
        });
        // The bound script names library Standard, module AutoRun and Sub Main, matching what is
        // inserted above, so mainSub must define a Sub Main.
        events->getEvents()->replaceByName("OnLoad", css::uno::Any(binding));
    });
}

QVariant EngineInspection::loadArgument(const Workbook &book, const QString &name)
{
    return guarded("Document.Args", [&] {
        book.d->checkOpen();
        // The first argument with a matching name and a readable type wins.
        for (const auto &arg : book.d->model->getArgs()) {
            if (toQ(arg.Name) != name)
                continue;
            sal_Int32 number = 0;
            rtl::OUString text;
            bool flag = false;
            // Tried in order as number, text and flag; smaller integers such as a sal_Int16 widen
            // into the number, and a value of any other type moves on to the next argument.
            if (arg.Value >>= number)
                return QVariant(int(number));
            if (arg.Value >>= text)
                return QVariant(toQ(text));
            if (arg.Value >>= flag)
                return QVariant(flag);
        }
        // An invalid QVariant means no argument of that name had a number, text or flag value.
        return QVariant();
    });
}

} // namespace calc
