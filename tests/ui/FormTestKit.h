#pragma once

#include "FileDialogs.h"
#include "Form1.h"
#include "ScriptedMessageService.h"
#include "ShellService.h"
#include "SourceFileList.h"

#include <QApplication>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

// Dialogs answered from a script, first in first out; an empty script
// answers as a cancelled dialog would.
class ScriptedFileDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget *, const QString &filter) override
    {
        lastFilter = filter;
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }
    QString existingFolder(QWidget *, const QString &title) override
    {
        folderTitles.append(title);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    QList<QStringList> fileAnswers;
    QStringList folderAnswers;
    QStringList folderTitles;
    QString lastFilter;
};

class RecordingShell : public ShellService
{
public:
    bool open(const QString &target) override
    {
        opened.append(target);
        return handled;
    }
    QStringList opened;
    bool handled = true; // false: as a desktop with nothing to open the target
};

// One main window over a temporary work folder, with every outside service
// answered or recorded. Merges started in it get their engine from
// engineFactory and their template workbooks from programFolder (by default
// a folder that holds none).
struct FormUnderTest
{
    QTemporaryDir home;
    WorkPaths paths;
    ScriptedMessageService messages;
    RecordingShell shell;
    ScriptedFileDialogs dialogs;
    int endRequests = 0;
    std::unique_ptr<Form1> form;

    explicit FormUnderTest(MergeRun::EngineFactory engineFactory = {}, const QString &programFolder = {})
        : paths(home.path() + QStringLiteral("/MTQHB"),
                programFolder.isEmpty() ? home.path() + QStringLiteral("/program") : programFolder)
    {
        Form1::Services services;
        services.paths = paths;
        services.messages = &messages;
        services.shell = &shell;
        services.dialogs = &dialogs;
        services.endProgram = [this] { ++endRequests; };
        services.engineFactory = std::move(engineFactory);
        form = std::make_unique<Form1>(services);
    }

    template <class T = QWidget> T *find(const char *name) const
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    SourceFileList *list1() const { return find<SourceFileList>("List1"); }
    QListWidget *list(const char *name) const { return find<QListWidget>(name); }

    // Rows as the user would see them: "path" for ticked, "-path" for unticked.
    QStringList rows() const
    {
        QStringList out;
        const SourceFileList *l = list1();
        for (int i = 0; i < l->count(); ++i)
            out << (l->isTicked(i) ? QString() : QStringLiteral("-")) + l->path(i);
        return out;
    }
    // Fills the list without the intake; a leading "-" makes a row unticked.
    void setRows(const QStringList &spec) const
    {
        SourceFileList *l = list1();
        l->clear();
        for (const QString &s : spec) {
            const bool unticked = s.startsWith(QLatin1Char('-'));
            l->appendRows({unticked ? s.mid(1) : s});
            l->setTicked(l->count() - 1, !unticked);
        }
    }
};

inline QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The top-level window of that name, found without showing or making one;
// null when there is none.
inline QWidget *topLevelNamed(const char *name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [name](const QWidget *w) { return w->objectName() == QLatin1String(name); });
    return it == windows.end() ? nullptr : *it;
}

inline void fillList(QListWidget *list, const QStringList &rows)
{
    list->clear();
    list->addItems(rows);
}
