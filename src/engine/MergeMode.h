#pragma once

struct MergeContext;

// One merge mode: the three steps it fills into the merge run, and the frame
// steps in which it differs from the others.
class MergeMode
{
public:
    struct Frame
    {
        // Clear the results, hide the main window and show the progress
        // window before the merged workbook file is made (the by-name
        // modes); otherwise the file comes first (chain-all).
        bool fileAfterWindows = true;
        bool eraseAtRowHead = false;
        bool cutCopyMode = false;
        bool secondFlushAfterResult = false;
    };

    virtual ~MergeMode() = default;
    virtual Frame frame() const = 0;
    virtual void prepare(MergeContext &context) = 0;
    virtual void copy(MergeContext &context) = 0;
    virtual void finish(MergeContext &context) = 0;
};
