#pragma once
// Processor time of the calling thread, and the part of it spent in the program's own long
// calls (a save, the display's set-up): the hold watch takes neither a wait (a slow disk, the
// display's answer) nor such a call for a script holding the main thread.
//   { const TOwnCpuSpan span; WriteTheFiles(); }
//   ThreadCpuMs() - OwnCpuMs()   // the thread's time outside the program's own calls

#include <cstdint>

uint64_t ThreadCpuMs();
// Of the calling thread: its processor time inside spans so far, the one running included.
uint64_t OwnCpuMs();

// Counts the calling thread's processor time while it lives; spans inside it count once.
class TOwnCpuSpan
{
public:
    TOwnCpuSpan();
    ~TOwnCpuSpan();
    TOwnCpuSpan(const TOwnCpuSpan&) = delete;
    TOwnCpuSpan& operator=(const TOwnCpuSpan&) = delete;
};
