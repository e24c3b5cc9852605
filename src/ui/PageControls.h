#pragma once

#include "Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Makers of the controls the pages share, each given its name and its
// place in its container.
namespace pagecontrols {

template <class W> W *named(W *widget, const char *name, QRect place)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

inline QListWidget *checkList(QWidget *parent, const char *name, QRect place)
{
    return named(new QListWidget(parent), name, place);
}

// Editable, with the row counts 0 to 30 to pick from; typed text is never
// added to the items.
inline QComboBox *rowCountPicker(QWidget *parent, const char *name, QRect place)
{
    auto *combo = named(new QComboBox(parent), name, place);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 0; n <= 30; ++n)
        combo->addItem(QString::number(n));
    return combo;
}

inline QRadioButton *option(QWidget *parent, const char *name, const QString &text, QRect place)
{
    return named(new QRadioButton(text, parent), name, place);
}

inline QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect place)
{
    return named(new QPushButton(text, parent), name, place);
}

inline QLabel *label(QWidget *parent, const char *name, const QString &text, QRect place)
{
    return named(new QLabel(text, parent), name, place);
}

inline QGroupBox *frame(QWidget *parent, const char *name, const QString &title, QRect place)
{
    return named(new QGroupBox(title, parent), name, place);
}

inline QListWidgetItem *untickedRow(const QString &text, QListWidget *list)
{
    auto *row = new QListWidgetItem(text, list);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
    return row;
}

// The text of every row, in list order, ticked or not.
inline QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace pagecontrols
