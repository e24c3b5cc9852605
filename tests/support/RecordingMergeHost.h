#pragma once

#include "MergeHost.h"
#include "ProgressView.h"
#include "ScriptedMessageService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Stands in for the windows around a merge and records every write, in
// order, so a test can check what the user would have seen and when.
class RecordingProgressView : public ProgressView
{
public:
    void clearResults() override
    {
        results.clear();
        events << QStringLiteral("clear");
    }
    void addResult(const QString &line) override
    {
        results << line;
        events << QStringLiteral("result:") + line;
        if (onResult)
            onResult(line);
    }
    void replaceLastResult(const QString &line) override
    {
        if (!results.isEmpty())
            results.last() = line;
        events << QStringLiteral("amend:") + line;
    }
    void replaceResult(int index, const QString &line) override
    {
        if (index >= 0 && index < results.size())
            results[index] = line;
        events << QStringLiteral("amend %1:").arg(index) + line;
    }
    void selectResult(int index) override
    {
        selected = index;
        events << QStringLiteral("select:%1").arg(index);
    }
    void setMaximum(int value) override
    {
        maximum = value;
        events << QStringLiteral("max:%1").arg(value);
    }
    void setValue(int v) override
    {
        value = v;
        events << QStringLiteral("value:%1").arg(v);
        if (onValue)
            onValue(v);
    }
    void setCaption(const QString &text) override
    {
        caption = text;
        captions << text;
        events << QStringLiteral("caption:") + text;
    }

    // Runs `act` when the merge reaches row n: as the bar moves to it,
    // before its file opens, or once its result line is shown.
    void atRow(int n, bool whileOpening, const std::function<void()> &act)
    {
        if (whileOpening)
            onValue = [n, act](int v) {
                if (v == n)
                    act();
            };
        else
            onResult = [this, n, act](const QString &) {
                if (results.size() == n)
                    act();
            };
    }

    // Called after every added line, so a test can act in the middle of a
    // merge.
    std::function<void(const QString &)> onResult;
    // Called after every move of the bar, before the row is opened.
    std::function<void(int)> onValue;
    QStringList results;
    QStringList captions;
    QStringList events;
    QString caption;
    int selected = -1;
    int maximum = 0;
    int value = 0;
};

class RecordingMergeHost : public MergeHost
{
public:
    void hideMainWindow() override { events << QStringLiteral("hide-main"); }
    void showProgressWindow() override { events << QStringLiteral("show-progress"); }
    void restoreMainWindow() override { events << QStringLiteral("restore-main"); }
    ProgressView &progress() override { return view; }
    MessageService &messages() override { return boxes; }

    RecordingProgressView view;
    ScriptedMessageService boxes;
    QStringList events;
};
