/*
 * Holds the shared-settings callback; when none is set, pages start from default settings.
 */
#include "MergePage.h"

MergePage::MergePage(SharedSettings shared, QWidget *parent)
    : QWidget(parent)
    , m_shared(std::move(shared))
{
}

MergeSettings MergePage::sharedSettings() const
{
    return m_shared ? m_shared() : MergeSettings();
}
