#pragma once

// Internal to the layer: stands in for the person the engine would ask
// while it opens a workbook. Import options of a text or HTML file are
// answered as Excel would open such a file; every other question (password,
// repair, filter choice) is cancelled, so the open fails at once instead of
// waiting for somebody who is not there.

#include "UnoSupport.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

namespace calc {

class OpenInteractionHandler : public cppu::WeakImplHelper1<uno::css::task::XInteractionHandler>
{
public:
    explicit OpenInteractionHandler(const QString &path)
        : m_path(path)
    {
    }

    void SAL_CALL handle(const uno::Reference<uno::css::task::XInteractionRequest> &request) override;

    // The import options for a filter that asks for them, or an empty text
    // when the file must not be opened through that filter.
    static QString filterOptions(const QString &filter, const QString &path);
    // The engine reads anything as text when nothing else fits; a workbook
    // that is text must look like text (an exported table), not like binary
    // data.
    static bool looksLikeText(const QString &path);
    static bool isTextFilter(const QString &filter);

private:
    QString m_path;
};

} // namespace calc
