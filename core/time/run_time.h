#pragma once
// The time the calling thread has held a processor: running, or ready to run while other
// programs take their turns, but not blocked (on a slow disk, the display's answer, a device);
// and the part of it spent in the program's own long calls (a save, the display's set-up). The
// hold watch takes neither a wait nor such a call for a script holding the main thread.
//   { const TOwnRunSpan span; WriteTheFiles(); }
//   ThreadRunMs() - OwnRunMs()   // the thread's time outside the program's own calls

#include <cstdint>

// Where the system does not tell the time spent ready to run, the thread's processor time.
uint64_t ThreadRunMs();
// Of the calling thread: its time inside spans so far, the one running included.
uint64_t OwnRunMs();

// Counts the calling thread's time while it lives; spans inside it count once.
class TOwnRunSpan
{
public:
    TOwnRunSpan();
    ~TOwnRunSpan();
    TOwnRunSpan(const TOwnRunSpan&) = delete;
    TOwnRunSpan& operator=(const TOwnRunSpan&) = delete;
};
