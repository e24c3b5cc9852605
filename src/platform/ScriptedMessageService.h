#pragma once

#include "MessageService.h"

#include <QList>
#include <functional>

// Records every box and answers from a script: for tests, and for anything
// that must run without a person in front of it.
class ScriptedMessageService : public MessageService
{
public:
    Answer show(const Box &box) override
    {
        m_shown.append(box);
        if (m_onShow)
            m_onShow(box);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return box.buttons == Buttons::Ok ? Ok : Yes;
    }

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    void onShow(std::function<void(const Box &)> callback) { m_onShow = std::move(callback); }
    const QList<Box> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Box> m_shown;
    QList<Answer> m_answers;
    std::function<void(const Box &)> m_onShow;
};
