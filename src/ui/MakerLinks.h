#pragma once

#include <QString>

// The maker's own data: the web page and messenger chat link that the
// links open, and the about text. The values here are placeholders, and say
// so, until the maker fills in its own.
namespace MakerLinks {

inline QString webPage()
{
    return QStringLiteral("https://placeholder.example/");
}

// A chat link in the messenger's own scheme; its query names the account
// that the chat opens with.
inline QString messengerChat()
{
    return QStringLiteral("tencent://message/?uin=placeholder&Site=placeholder.example&Menu=yes");
}

inline QString aboutText()
{
    return QStringLiteral("（占位文字，待制作者填写）\n"
                          "此处是制作者介绍其软件与服务的几行文字。\n"
                          "\n"
                          "联系方式（占位）：\n"
                          "网址：%1\n"
                          "QQ：占位号码")
        .arg(webPage());
}

} // namespace MakerLinks
