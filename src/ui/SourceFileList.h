#pragma once

#include "MergeSettings.h"

#include <QListWidget>
#include <QStringList>

// The source file list: one row per source workbook, its full path and a
// tick that says whether it takes part. Rows keep the text they were given.
//
// The list scrolls sideways over a fixed extent, whatever its rows are, so
// that the extent set after a folder scan reaches exactly as far as asked.
// Dropped files and folders are handed on as paths; the list itself adds
// nothing.
class SourceFileList : public QListWidget
{
    Q_OBJECT

public:
    explicit SourceFileList(QWidget *parent = nullptr);

    QStringList paths() const;
    QList<SourceFile> sourceFiles() const;
    QString path(int row) const;

    // New rows come unticked, at the end.
    void appendRows(const QStringList &paths);
    void insertRow(int row, const QString &path);
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void tickAll();
    int tickedCount() const;
    // Removes every unticked row, from the last to the first.
    void removeUnticked();

    // The width in pixels over which the rows can be scrolled sideways,
    // counted from where their text begins.
    int horizontalExtent() const { return m_extent; }
    void setHorizontalExtent(int pixels);
    // The width of the widest row text in the list's font.
    int widestTextWidth() const;

signals:
    // The user clicked a row, changed a tick, or moved the current row.
    void userClicked();
    // Files and folders dropped onto the list, in the order of the drop.
    void pathsDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int textStart() const;
    QListWidgetItem *makeRow(const QString &path) const;

    int m_extent = 0;
};
