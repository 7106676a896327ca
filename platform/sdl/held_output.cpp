/*
 * Sends standard error into an anonymous memory file while libraries start and keeps a duplicate
 * of the old stream. Stop puts that stream back and reads the memory into a string, and Write
 * prints the string once. The globals let WriteOutHeldOutput do the same from a handler that ends
 * the process.
 */
#include "platform/sdl/held_output.h"

#include "core/debug/debug_log.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The output held now, for a process that ends before its holder can write it out.
std::atomic<int> gSaved{-1}, gMemory{-1};

// Hands each piece of what `memory` holds to `take`; nothing here allocates.
template <typename F>
void ReadHeld(int memory, F take)
{
    char buffer[4096];
    ssize_t n;
    // pread reads at an offset, so it leaves alone the file position that writes to standard error
    // advance; it stops at the end or on an error.
    for (off_t at = 0; (n = pread(memory, buffer, sizeof buffer, at)) > 0; at += n)
        take(buffer, size_t(n));
}

}  // namespace

THeldOutput::THeldOutput()
{
    // Text already buffered goes to the real stream before the redirect.
    std::fflush(stderr);
    mSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (mSaved < 0)
        return;
    mMemory = memfd_create("held-output", MFD_CLOEXEC);
    // On failure both descriptors are closed and reset to -1, so standard error stays as it was
    // and Stop returns early.
    if (mMemory < 0 || dup2(mMemory, STDERR_FILENO) < 0) {
        if (mMemory >= 0)
            close(mMemory);
        close(mSaved);
        mSaved = mMemory = -1;
        return;
    }
    gMemory.store(mMemory);
    gSaved.store(mSaved);
}

THeldOutput::~THeldOutput()
{
    Write();
}

void THeldOutput::Stop()
{
    if (mSaved < 0)
        return;
    // The globals are cleared before these descriptors close, so WriteOutHeldOutput finds nothing
    // held afterwards.
    gSaved.store(-1);
    gMemory.store(-1);
    std::fflush(stderr);
    dup2(mSaved, STDERR_FILENO);
    close(mSaved);
    mSaved = -1;
    ReadHeld(mMemory, [this](const char* text, size_t n) { mText.append(text, n); });
    close(mMemory);
    mMemory = -1;
}

void THeldOutput::Write()
{
    Stop();
    if (mText.empty())
        return;
    std::fwrite(mText.data(), 1, mText.size(), stderr);
    std::fflush(stderr);
    mText.clear();
}

void WriteOutHeldOutput()
{
    // The exchange lets only the first caller restore and write out.
    const int saved = gSaved.exchange(-1);
    if (saved < 0)
        return;
    dup2(saved, STDERR_FILENO);
    ReadHeld(gMemory.load(), WriteToStderr);
}
