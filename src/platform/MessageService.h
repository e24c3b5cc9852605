#pragma once

#include <QString>

// Message boxes go through this seam so that tests can answer them.
class MessageService
{
public:
    enum class Icon { None, Information, Warning, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    // A question that ends without a chosen button answers what changes
    // nothing: No, or Cancel where there is one.
    enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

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
