#pragma once

class MessageService;
class ProgressView;

// The windows around a merge: the main window it hides, the progress window
// it shows and writes to, and the message boxes it shows.
class MergeHost
{
public:
    virtual ~MergeHost() = default;
    virtual void hideMainWindow() = 0;
    virtual void showProgressWindow() = 0;
    // After a merge stopped before it had its engine: the user gets the
    // main window back.
    virtual void restoreMainWindow() = 0;
    virtual ProgressView &progress() = 0;
    virtual MessageService &messages() = 0;
};
