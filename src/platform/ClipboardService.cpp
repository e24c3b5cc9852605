#include "ClipboardService.h"

#include "CopyBuffer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

void clearOnce()
{
    calc::CopyBuffer::clear();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->clear();
}

} // namespace

void ClipboardService::eraseClipboard()
{
    clearOnce();
}

void ClipboardService::flushClipboard()
{
    for (int i = 0; i < 4; ++i) {
        eraseClipboard();
        clearOnce();
    }
}
