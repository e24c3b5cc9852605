#pragma once

#include <QString>

// What a merge writes into the progress window, and nothing more.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    virtual void clearResults() = 0;
    virtual void addResult(const QString &line) = 0;
    virtual void selectResult(int index) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setCaption(const QString &caption) = 0;
};
