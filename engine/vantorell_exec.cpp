#include "engine/vantorell_exec.h"

#include "engine/engine.h"
#include "platform/sdl/sdl_host.h"

#include <cstdio>
#include <cstdlib>

void VantorellExec(int argc, char** argv, TGameMainFunction main, bool flag)
{
    std::unique_ptr<TSdlHost> host;
    try {
        host = std::make_unique<TSdlHost>();
    } catch (...) {
        std::fputs("Unhandled exception\n", stderr);
        std::exit(1);
    }
    // Nobody would see the game, and it would keep the player's folder from another copy: it
    // ends before anything of it starts, as a window it cannot make would end it.
    if (!host->MissingDisplay().empty()) {
        std::fprintf(stderr, "The game cannot start: there is no display to show it on: %s.\n",
                     host->MissingDisplay().c_str());
        host.reset();
        std::exit(-2);
    }
    // The engine is down by now: a failed run ends here with its status, not with main's 0.
    if (const int status = RunEngine(std::move(host), argc, argv, main, flag); status != 0)
        std::exit(status);
}
