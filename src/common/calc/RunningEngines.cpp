/*
 * Keeps one note file per visible engine instance in a per-user directory, named by the engine's
 * pid and holding its pipe name and the pid of the program process that started it. The file's
 * modification time orders the notes. remember writes or renews a note, forget deletes it, and
 * attach reads every note, drops the stale ones, tries the newest first and builds an Application
 * from the spreadsheets the engine holds.
 */
#include "RunningEngines.h"

#include "Application.h"
#include "LayerData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <csignal>
#include <optional>

namespace calc {

using namespace uno;

namespace {

// An engine that is alive answers on its pipe at once; one that does not
// answer within this time is passed over.
constexpr int attachTimeoutMs = 3000;

// readNote reads the engine pid back from this file's base name, so the name must stay the bare
// pid.
QString notePath(qint64 enginePid)
{
    return RunningEngines::registryDir() + QStringLiteral("/%1.engine").arg(enginePid);
}

bool alive(qint64 pid)
{
    // Signal 0 only probes for the process; EPERM means it exists under another user, so it still
    // counts as alive. A pid of 0 or below is refused because kill would then address a process
    // group.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

struct Note
{
    qint64 enginePid = 0;
    qint64 startedBy = 0;
    QString pipeName;
    QDateTime when;
};

std::optional<Note> readNote(const QFileInfo &info)
{
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The note must hold the pipe name and the starter pid on two lines; remember ends each line
    // with '\n', so a whole note splits into three parts.
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    Note note;
    // A base name or pid line that is not a number reads as 0; a pid of 0 rejects the note below.
    note.enginePid = info.completeBaseName().toLongLong();
    note.pipeName = QString::fromUtf8(lines.at(0).trimmed());
    note.startedBy = lines.at(1).trimmed().toLongLong();
    // attach sorts on this time, which remember renews on every call.
    note.when = info.lastModified();
    if (note.enginePid <= 0 || note.pipeName.isEmpty())
        return std::nullopt;
    return note;
}

// A file's name when the book has a local path, otherwise the title the model reports, or empty
// when it reports none.
QString titleOf(const Reference<css::frame::XModel> &model, const QString &path)
{
    if (!path.isEmpty())
        return QFileInfo(path).fileName();
    Reference<css::frame::XTitle> title(model, UNO_QUERY);
    return title.is() ? toQ(title->getTitle()) : QString();
}

} // namespace

QString RunningEngines::registryDir()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without a writable runtime directory, notes go under the temp directory instead.
    if (runtime.isEmpty() || !QFileInfo(runtime).isWritable())
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/zentabo-engine/running");
}

void RunningEngines::remember(const Application &app)
{
    const EngineProcess *process = app.d->process.get();
    if (!process || process->pid() <= 0 || process->pipeName().isEmpty())
        return;
    QDir().mkpath(registryDir());
    const QString path = notePath(process->pid());
    // An instance attached to again keeps the process that started it; the
    // note is only renewed, so it counts as the one shown last.
    qint64 startedBy = QCoreApplication::applicationPid();
    if (const auto earlier = readNote(QFileInfo(path)))
        startedBy = earlier->startedBy;
    // QSaveFile writes to a temporary file and renames it on commit, so a concurrent readNote
    // never sees half a note.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(process->pipeName().toUtf8() + '\n' + QByteArray::number(startedBy) + '\n');
        f.commit();
    }
}

void RunningEngines::forget(const Application &app)
{
    if (app.d->process)
        QFile::remove(notePath(app.d->process->pid()));
}

std::unique_ptr<Application> RunningEngines::attach(qint64 startedBy)
{
    const QFileInfoList files = QDir(registryDir()).entryInfoList({QStringLiteral("*.engine")}, QDir::Files);
    QList<Note> notes;
    for (const QFileInfo &info : files) {
        const auto note = readNote(info);
        // A note that cannot be read or parsed is deleted as well.
        if (!note || !alive(note->enginePid)) {
            QFile::remove(info.filePath()); // its engine is gone
            continue;
        }
        if (startedBy == 0 || note->startedBy == startedBy)
            notes.append(*note);
    }
    std::sort(notes.begin(), notes.end(), [](const Note &a, const Note &b) { return a.when > b.when; });
    for (const Note &note : notes) {
        // An engine that does not answer in time is skipped, but its note stays for a later
        // attach.
        if (auto app = connect(note.enginePid, note.pipeName))
            return app;
    }
    return nullptr;
}

std::unique_ptr<Application> RunningEngines::connect(qint64 enginePid, const QString &pipeName)
{
    std::unique_ptr<EngineProcess> process(new EngineProcess);
    process->m_pid = enginePid;
    process->m_pipeName = pipeName;
    if (process->connect(pipeName, attachTimeoutMs) != EngineProcess::Outcome::Connected)
        return nullptr;

    std::unique_ptr<Application> app(new Application);
    ApplicationData &d = *app->d;
    d.process = std::move(process);
    try {
        const Reference<css::frame::XFramesSupplier> desktop(d.process->desktop(), UNO_QUERY_THROW);
        const Reference<css::frame::XFrames> frames = desktop->getFrames();
        const Reference<css::lang::XComponent> current = d.process->desktop()->getCurrentComponent();
        for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
            Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
            const Reference<css::frame::XController> controller = frame.is() ? frame->getController() : nullptr;
            const Reference<css::frame::XModel> model = controller.is() ? controller->getModel() : nullptr;
            const Reference<css::sheet::XSpreadsheetDocument> doc(model, UNO_QUERY);
            if (!doc.is())
                continue; // another kind of document, or a frame still loading
            auto book = std::make_shared<WorkbookData>();
            book->app = app->d;
            book->doc = doc;
            book->model = model;
            const QUrl url(toQ(model->getURL()));
            book->path = url.isLocalFile() ? url.toLocalFile() : QString();
            book->title = titleOf(model, book->path);
            d.books.push_back(book);
            // The book whose model is the desktop's current component becomes active; until one
            // matches, the first spreadsheet found holds that place.
            if (Reference<css::lang::XComponent>(model, UNO_QUERY) == current || d.active.expired())
                d.active = book;
            const Reference<css::awt::XWindow2> window(frame->getContainerWindow(), UNO_QUERY);
            // One visible spreadsheet window is enough to mark the whole instance visible.
            if (window.is() && window->isVisible())
                d.visible = true;
        }
    } catch (const css::uno::Exception &) {
        return nullptr; // the engine went away while it was being read
    }
    return app;
}

} // namespace calc
