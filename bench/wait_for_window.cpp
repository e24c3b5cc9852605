// Usage: wait_for_window <pid> <title> <timeout-seconds>
//
// Returns as soon as the given process shows a window with the given title
// on the display of DISPLAY: 0 when it does, 1 when the time runs out first,
// 2 without a display, 3 when the process ends (or is left a zombie) first. One look costs a few round trips to the X
// server and no new process, so on a busy machine the wait ends close to the moment the window comes up.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Wanted
{
    std::uint32_t pid = 0;
    std::string title;
    xcb_atom_t pidAtom = XCB_NONE;
    xcb_atom_t nameAtom = XCB_NONE;
};

// Window managers put a program's window inside frames of their own.
constexpr int searchDepth = 4;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

std::optional<std::string> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool isWanted(xcb_connection_t *connection, xcb_window_t window, const Wanted &wanted)
{
    if (property(connection, window, wanted.nameAtom) != wanted.title)
        return false;
    const auto pid = property(connection, window, wanted.pidAtom);
    std::uint32_t value = 0;
    if (!pid || pid->size() != sizeof value)
        return false;
    std::memcpy(&value, pid->data(), sizeof value);
    return value == wanted.pid;
}

bool isRunning(std::uint32_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state follows the command name, which is in parentheses and may
    // hold anything.
    const auto end = line.rfind(") ");
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// Children of a window that is not viewable are not viewable either.
bool shownBelow(xcb_connection_t *connection, xcb_window_t window, const Wanted &wanted, int depth)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!isViewable(connection, children[i]))
            continue;
        if (isWanted(connection, children[i], wanted))
            return true;
        if (depth < searchDepth && shownBelow(connection, children[i], wanted, depth + 1))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Wanted wanted{std::uint32_t(std::strtoul(argv[1], nullptr, 10)), argv[2], atom(connection, "_NET_WM_PID"),
                        atom(connection, "_NET_WM_NAME")};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    int result = 1;
    while (std::chrono::steady_clock::now() < deadline) {
        if (shownBelow(connection, root, wanted, 0)) {
            result = 0;
            break;
        }
        if (!isRunning(wanted.pid)) {
            result = 3;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_disconnect(connection);
    return result;
}
