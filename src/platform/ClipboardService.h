#pragma once

// The clipboard the merges empty: the desktop's clipboard and the engine
// layer's copy buffer, which carries blocks between workbooks.
class ClipboardService
{
public:
    // Empties both; when the desktop clipboard cannot be had, nothing more
    // happens.
    static void eraseClipboard();
    // Four rounds of erasing, each followed by a second clearing.
    static void flushClipboard();
};
