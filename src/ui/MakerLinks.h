#pragma once

#include <QString>

// The maker's addresses that the links of the main window open.
namespace MakerLinks {

inline QString webPage()
{
    return QStringLiteral("https://zentabo.example.com/");
}

inline QString messengerChat()
{
    return QStringLiteral("tencent://message/?uin=10000&Site=zentabo.example.com&Menu=yes");
}

} // namespace MakerLinks
