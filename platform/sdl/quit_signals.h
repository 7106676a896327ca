#pragma once
// The system's request to end the program: SIGTERM (kill, a logout), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal went away). The handler only sets a flag, which the host
// reads while it waits for events and while a script holds the main thread.
//
// A watch thread bounds the rest, whatever the main thread and the disk do (quit_deadline.h):
// a request the main thread has not taken within kQuitAnswerLimitMs of time outside saves
// (held in one long call that no script stop reaches) ends the process with status 0, and so
// does a quit that has not ended within kQuitEndLimitMs of the first signal. A second signal of
// the same kind ends the process the default way at once, should the clean exit itself hang.
// A save under way is let finish within those bounds; one the bound cuts short leaves the
// files as they were before it (replace_file.h), is told on standard error, and the process
// ends with status 1. The watch also takes the signals that a main thread stuck in the kernel
// (a disk that does not answer) cannot, and sees the display's connection close
// (WatchDisplayConnection), which it bounds as a first signal.

#include <csignal>
#include <thread>

class TQuitSignals
{
public:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    // Installs the handlers and starts the watch; the destructor stops it, puts the previous
    // handlers back and clears the flag.
    TQuitSignals();
    ~TQuitSignals();
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    // Whether a quit signal arrived since the handlers were installed.
    static bool Arrived();
    // The main thread has taken a request into the game's quit path, or the game quits of its
    // own: it is not held, and has until kQuitEndLimitMs after a signal to end.
    static void Taken();

private:
    struct sigaction mPrevious[3];
    std::thread mWatch;
};
