#pragma once

#include "MergeSettings.h"

#include <QWidget>
#include <functional>

// What the four merge pages share: the part of the settings that no page
// owns, and the request to start the page's merge.
class MergePage : public QWidget
{
    Q_OBJECT

public:
    // The source files, the option frames under the pages and the output
    // folder, as they stand when a start button is clicked.
    using SharedSettings = std::function<MergeSettings()>;

signals:
    void mergeRequested(const MergeSettings &settings);

protected:
    explicit MergePage(SharedSettings shared, QWidget *parent = nullptr);

    // What a page's own settings start from.
    MergeSettings sharedSettings() const;

private:
    SharedSettings m_shared;
};
