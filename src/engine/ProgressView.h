#pragma once

#include <QString>

// What a merge writes into the progress window, and nothing more.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    virtual void clearResults() = 0;
    virtual void addResult(const QString &line) = 0;
    // A file's line is written when it opens; what its copy step finds out
    // later (rows or sheets left out) replaces it. A view that shows no
    // lines has nothing to replace.
    virtual void replaceLastResult(const QString &line) {}
    // What a merge finds out only at its end replaces an earlier file's
    // line, counted from 0 in the order the lines were added.
    virtual void replaceResult(int index, const QString &line) {}
    virtual void selectResult(int index) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setCaption(const QString &caption) = 0;
};
