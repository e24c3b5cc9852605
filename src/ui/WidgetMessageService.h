#pragma once

#include "MessageService.h"

class QWidget;

// Message boxes as the user sees them: a box without a title of its own
// shows the application's title.
class WidgetMessageService : public MessageService
{
public:
    explicit WidgetMessageService(QWidget *parent = nullptr);
    Answer show(const Box &box) override;

private:
    QWidget *m_parent;
};
