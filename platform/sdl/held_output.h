#pragma once
// What the libraries under SDL write to standard error while its video starts (the Wayland
// client's word on XDG_RUNTIME_DIR, say), held in memory. With no display the game's own line
// on why it cannot start is the first a person reads; what was held follows it, so that
// nothing is lost. Where standard error cannot be held it is left alone.
//   THeldOutput held;
//   SDL_InitSubSystem(...);
//   held.Stop();       // standard error as before; the text stays held
//   ...                // the game's own line
//   held.Write();      // or at the end of `held`

#include <string>

class THeldOutput
{
public:
    THeldOutput();
    // Writes what is still held.
    ~THeldOutput();
    THeldOutput(const THeldOutput&) = delete;
    THeldOutput& operator=(const THeldOutput&) = delete;

    // Standard error goes where it went before; what was written meanwhile stays held.
    void Stop();
    // Writes what is held to standard error, once.
    void Write();

private:
    int mSaved = -1;   // standard error as it was, while it is held
    int mMemory = -1;  // where it goes meanwhile
    std::string mText;
};

// For a process that ends at once while standard error is held (in the X library's loss
// handler, say): standard error goes where it went before and what is held is written out,
// through write(2) alone. Nothing when nothing is held.
void WriteOutHeldOutput();
