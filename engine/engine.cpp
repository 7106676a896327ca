/*
 * Points the engine's sound, render, render-platform and window-system links at objects on this
 * stack frame, installs the hooks and asset loaders, and runs the application. It then clears the
 * links in the reverse of the order they were set.
 */
#include "engine/engine.h"

#include "core/platform/platform_host.h"
#include "core/platform/startup.h"
#include "engine/asset_loaders.h"
#include "engine/engine_render_link.h"
#include "engine/engine_render_platform.h"
#include "engine/engine_sound_link.h"
#include "engine/engine_window_system_link.h"
#include "render/gl/gl_display_handler.h"
#include "render/renderer/renderer.h"

int RunEngine(std::unique_ptr<TPlatformHost> host, int argc, char** argv, TGameMainFunction main, bool flag)
{
    TEngineSoundLink sound;
    TEngineRenderLink render;
    TEngineRenderPlatform renderPlatform;
    TEngineWindowSystemLink windows;
    TRenderer::SetDisplayHandlerFactory(&TGLDisplayHandler::Create);
    SetSoundLink(&sound);
    SetRenderLink(&render);
    SetRenderPlatform(&renderPlatform);
    SetWindowSystemLink(&windows);
    InstallSoundMasterVolume();
    InstallWindowSystemHooks();
    InstallAssetLoaders();

    const int status = RunApplication(std::move(host), argc, argv, main, flag);

    // These links point at locals of this frame, so they are cleared before it returns; nothing
    // after this point may reach them.
    SetWindowSystemLink(nullptr);
    SetRenderPlatform(nullptr);
    SetRenderLink(nullptr);
    SetSoundLink(nullptr);
    return status;
}
