/*
 * Shows one modal message box built from a Box and turns the button the user pressed into an
 * Answer. The icon is mapped case by case, with None leaving the box without one. An Ok box gets a
 * single accept button and answers Ok however it is closed. Every other kind gets Yes and No
 * buttons, plus Cancel for YesNoCancel.
 */
#include "WidgetMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

WidgetMessageService::WidgetMessageService(QWidget *parent)
    : m_parent(parent)
{
}

MessageService::Answer WidgetMessageService::show(const Box &box)
{
    // The box lives on the stack with m_parent, possibly null, as its parent; exec() runs it
    // modally, and it is gone when show returns.
    QMessageBox dialog(m_parent);
    dialog.setWindowTitle(box.title.isEmpty() ? QApplication::applicationDisplayName() : box.title);
    dialog.setText(box.text);
    switch (box.icon) {
    case Icon::Information:
        dialog.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        dialog.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        dialog.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    if (box.buttons == Buttons::Ok) {
        dialog.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        dialog.exec();
        return Ok;
    }
    QAbstractButton *yes = dialog.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QAbstractButton *no = dialog.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    if (box.buttons == Buttons::YesNoCancel)
        dialog.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    dialog.exec();
    // Only a chosen button agrees to something: a box closed, escaped or
    // ended by the program or the system changes nothing.
    if (dialog.clickedButton() == yes)
        return Yes;
    // A YesNo box has no Cancel answer, so any ending other than Yes counts as No there. A
    // YesNoCancel box closed without a button answers Cancel.
    if (dialog.clickedButton() == no || box.buttons == Buttons::YesNo)
        return No;
    return Cancel;
}
