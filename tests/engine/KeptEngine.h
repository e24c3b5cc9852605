#pragma once

#include "Application.h"
#include "MergeRun.h"
#include "Workbook.h"
#include "WorkbookFactory.h"

#include <memory>

// A merge hands its engine to the user and never ends it. A test keeps a
// share of it to look at the merged workbook, and ends it when done.
class KeptEngine
{
public:
    KeptEngine() = default;
    KeptEngine(const KeptEngine &) = delete;
    KeptEngine &operator=(const KeptEngine &) = delete;
    ~KeptEngine() { quit(); }

    MergeRun::EngineFactory factory()
    {
        return [this] {
            m_app = std::shared_ptr<calc::Application>(calc::Application::create());
            return m_app;
        };
    }

    calc::Application *get() const { return m_app.get(); }
    // The merges leave only the merged workbook open; null when it never
    // opened.
    calc::Workbook merged() const
    {
        const auto books = m_app ? m_app->workbooks() : QList<calc::Workbook>();
        return books.isEmpty() ? calc::Workbook() : books.first();
    }

    void quit()
    {
        if (!m_app)
            return;
        closeAllWorkbooks(*m_app);
        m_app->quit();
        m_app.reset();
    }

private:
    std::shared_ptr<calc::Application> m_app;
};
