#pragma once

#include <QString>

// Message boxes go through this seam so that tests can answer them.
class MessageService
{
public:
    enum class Icon { None, Information, Warning, Question };
    enum class Buttons { Ok, YesNo };
    enum Answer { Ok = 1, Yes = 6, No = 7 };

    struct Box
    {
        QString text;
        QString title; // empty: the application's title
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
    };

    virtual ~MessageService() = default;
    virtual Answer show(const Box &box) = 0;

    Answer inform(const QString &text, const QString &title = {})
    {
        return show({text, title, Icon::Information, Buttons::Ok});
    }
    Answer plain(const QString &text) { return show({text, {}, Icon::None, Buttons::Ok}); }
};
