/*
 * Shows source paths as tickable rows and takes in local files dropped on it. Rows changed through
 * the methods here are changed with signals blocked, so the userClicked connections in the
 * constructor react to what the user does and not to edits made by the program. A delegate makes
 * every row textStart plus the set extent wide, which fixes the sideways scroll range;
 * setHorizontalExtent lays the rows out again after a change.
 */
#include "SourceFileList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// Every row is as wide as the list's extent, so the sideways scroll range
// is the extent and nothing else.
class ExtentDelegate : public QStyledItemDelegate
{
public:
    ExtentDelegate(SourceFileList *list, std::function<int()> width)
        : QStyledItemDelegate(list)
        , m_width(std::move(width))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // With uniform item sizes, the view uses one row's hint for every row, so this width sets
        // the scroll range.
        size.setWidth(m_width());
        return size;
    }

private:
    std::function<int()> m_width;
};

} // namespace

SourceFileList::SourceFileList(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The width is read from the callback on every hint, so the delegate follows m_extent without
    // being rebuilt.
    setItemDelegate(new ExtentDelegate(this, [this] { return textStart() + m_extent; }));
    setAcceptDrops(true);
    // In an item view, drops land on the viewport, so the viewport must accept them as well as the
    // list.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);

    connect(this, &QListWidget::itemClicked, this, &SourceFileList::userClicked);
    connect(this, &QListWidget::currentRowChanged, this, &SourceFileList::userClicked);
    connect(this, &QListWidget::itemChanged, this, &SourceFileList::userClicked);
}

QStringList SourceFileList::paths() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(item(i)->text());
    return list;
}

QList<SourceFile> SourceFileList::sourceFiles() const
{
    QList<SourceFile> files;
    for (int i = 0; i < count(); ++i)
        files.append({item(i)->text(), isTicked(i)});
    return files;
}

QString SourceFileList::path(int row) const
{
    // A row outside the list gives an empty path here, false in isTicked and no change in
    // setTicked.
    const QListWidgetItem *it = item(row);
    return it ? it->text() : QString();
}

QListWidgetItem *SourceFileList::makeRow(const QString &path) const
{
    // The row is built without a list, so the addItem or insertItem that follows takes ownership
    // of it.
    auto *row = new QListWidgetItem(path);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
    return row;
}

void SourceFileList::appendRows(const QStringList &paths)
{
    const QSignalBlocker quiet(this);
    for (const QString &p : paths)
        addItem(makeRow(p));
}

void SourceFileList::insertRow(int row, const QString &path)
{
    const QSignalBlocker quiet(this);
    insertItem(row, makeRow(path));
}

bool SourceFileList::isTicked(int row) const
{
    const QListWidgetItem *it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void SourceFileList::setTicked(int row, bool ticked)
{
    if (QListWidgetItem *it = item(row)) {
        const QSignalBlocker quiet(this);
        it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void SourceFileList::tickAll()
{
    const QSignalBlocker quiet(this);
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(Qt::Checked);
}

int SourceFileList::tickedCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += isTicked(i) ? 1 : 0;
    return n;
}

void SourceFileList::removeUnticked()
{
    const QSignalBlocker quiet(this);
    // Walks from the end, so a removal never shifts a row that is still to be visited; takeItem
    // hands the row over, hence the delete.
    for (int i = count() - 1; i >= 0; --i) {
        if (!isTicked(i))
            delete takeItem(i);
    }
}

void SourceFileList::setHorizontalExtent(int pixels)
{
    m_extent = pixels;
    // Rows keep their old size hints until the items are laid out again.
    doItemsLayout();
}

int SourceFileList::widestTextWidth() const
{
    // Measured in the list's font; an empty list gives 0.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()));
    return widest;
}

// Where the text of a ticked row begins, after the check box.
int SourceFileList::textStart() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // A made-up option with a check indicator and a one-letter text lets the style report where
    // text begins, whatever the real rows hold.
    option.rect = QRect(0, 0, 1000, fontMetrics().height() + 4);
    option.text = QStringLiteral("x");
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    return std::max(0, text.left());
}

void SourceFileList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry URLs are accepted; anything else is refused before it can be dropped.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SourceFileList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SourceFileList::dropEvent(QDropEvent *event)
{
    QStringList dropped;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            dropped.append(url.toLocalFile());
    }
    // The drop is accepted even when no URL was a local file, and the signal then carries an empty
    // list.
    event->acceptProposedAction();
    emit pathsDropped(dropped);
}
