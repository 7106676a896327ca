#include "platform/sdl/held_output.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

THeldOutput::THeldOutput()
{
    std::fflush(stderr);
    mSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (mSaved < 0)
        return;
    mMemory = memfd_create("held-output", MFD_CLOEXEC);
    if (mMemory < 0 || dup2(mMemory, STDERR_FILENO) < 0) {
        if (mMemory >= 0)
            close(mMemory);
        close(mSaved);
        mSaved = mMemory = -1;
    }
}

THeldOutput::~THeldOutput()
{
    Write();
}

void THeldOutput::Stop()
{
    if (mSaved < 0)
        return;
    std::fflush(stderr);
    dup2(mSaved, STDERR_FILENO);
    close(mSaved);
    mSaved = -1;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(mMemory, buffer, sizeof buffer, at)) > 0; at += n)
        mText.append(buffer, size_t(n));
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
