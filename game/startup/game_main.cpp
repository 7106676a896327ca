/*
 * Starts the game and runs it until the main loop returns. It checks the data folder, then sets
 * the title, display, cursor and window types, and prepares the window script's Lua state. It then
 * creates and starts the interface task, binds the game's script functions, loads the scene list,
 * creates the scene and runs the main loop with services wired to the platform. Each GameSteps()
 * slot is optional and skipped when empty.
 */
#include "game/startup/game_main.h"

#include "core/files/file.h"
#include "core/platform/platform.h"
#include "core/strings/string_table.h"
#include "game/script/best_ref.h"
#include "game/script/df_log.h"
#include "game/script/df_log_lua.h"
#include "game/script/lua_error.h"
#include "game/script/metrics.h"
#include "game/script/window_autoreg.h"
#include "game/startup/data_folder.h"
#include "game/startup/game_steps.h"
#include "game/startup/interface_run.h"
#include "game/startup/main_loop.h"
#include "game/startup/quit_verify.h"
#include "game/startup/script_functions.h"
#include "game/startup/world_steps.h"
#include "game/world/scene/scene.h"
#include "game/world/scenelist/scene_list.h"
#include "game/world/sound/sfx_manager.h"
#include "render/renderer/renderer.h"
#include "ui/widgets/slider.h"
#include "ui/window/modal_window.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_script_base.h"

namespace {

constexpr unsigned kDefaultWidth = 800;
constexpr unsigned kDefaultHeight = 600;

constexpr const char* kMainLoopScript = "scripts/mainloop.lua";
// The file InitializeSceneNames reads, as the player is told of it.
constexpr const char* kSceneListScript = "quest/scenelist.lua";

// With no window manager there is no script, so Main works over a dfLua with a null state and
// skips the Lua bindings.
TWindowScriptBase* WindowScript(TPlatform* platform)
{
    TWindowManager* wm = platform->GetWindowManager();
    return wm ? wm->GetScript() : nullptr;
}

// An empty std::function slot is skipped, so a step that was never installed costs nothing.
void RunStep(const std::function<void()>& step)
{
    if (step)
        step();
}

void SetTitle(TPlatform* platform)
{
    TStringTable* strings = platform->GetStringTable();
    if (!strings)
        return;
    const str title = strings->GetString("windowtitle");
    // The string table answers kMissing for an absent key, and then the platform keeps its own
    // title.
    if (title != str(TStringTable::kMissing))
        platform->SetWindowTitle(title);
}

void ApplySettings(TPlatform* platform)
{
    // When createSettings is installed, the display is left to it; otherwise the display is set to
    // 800 by 600.
    if (GameSteps().createSettings)
        GameSteps().createSettings();
    else
        platform->SetDisplay(kDefaultWidth, kDefaultHeight, false);  // until the settings exist
}

void RegisterWindowTypes(TWindowManager* wm)
{
    AddAutoRegWindowTypes(wm);
    // AddAutoRegWindowTypes is handed the manager even when it is null, but the slider's
    // registration needs one.
    if (wm)
        wm->AddWindowType("TSlider", TSlider::ClassId());
    RunStep(GameSteps().registerServerSubmit);
}

void PrepareScriptState(dfLua& lua)
{
    // The error report is installed even when there is no Lua state, before any script function is
    // bound.
    InstallGlobalLuaError();
    if (!lua.GetState())
        return;
    PrepareLuaEnvironment(lua);
    BindPushModal(lua);
    BindLogToLua(lua);
    BindQuitRequest(lua.GetState());
}

}  // namespace

void DumpSubScene()
{
    RunStep(GameSteps().dumpSubScene);
}

void DumpTheScene()
{
    RunStep(GameSteps().dumpScene);
    RunStep(GameSteps().dumpVox);
}

void Main(TPlatform* platform, const char*)
{
    if (!platform)
        return;
    // Without its data the game has no window of its own that could say so.
    if (const str problem = DataFolderProblem(TFile::mResourceDir); !problem.empty()) {
        LOGIT("The game cannot start: %s\n", problem.c_str());
        platform->ShowMessageBox(str("The game cannot start"), problem);
        platform->Exit(1);
        return;
    }
    // The world steps are installed before any GameSteps() slot below is read.
    InstallWorldSteps();
    SetTitle(platform);
    ApplySettings(platform);
    platform->SetCursor(BestRef("cursor/cursor", "?simple"), TPoint(1, 1), false);
    TWindowManager* wm = platform->GetWindowManager();
    RegisterWindowTypes(wm);

    TWindowScriptBase* script = WindowScript(platform);
    dfLua lua(script ? script->GetState() : nullptr);
    PrepareScriptState(lua);
    MET_BeginSession();
    // After AdoptTask the task list owns the interface. Main keeps the raw pointer for Fail, the
    // close handler and the check after the loop.
    auto* interface = new TInterfaceRun(platform, kMainLoopScript);
    platform->AdoptTask(interface);
    interface->Start();
    if (TRenderer* renderer = TRenderer::GetInstance()) {
        renderer->SetOption("fps", "0");
        renderer->SetOption("texture_rectangle", "1");
    }
    if (lua.GetState())
        BindGameScriptFunctions(lua.GetState());
    RunStep(GameSteps().loadSceneList);
    // An empty scene list is reported against the scene-list file. Fail tells only the first
    // failure, so one already told by Start stands.
    if (g_SceneDescs.empty())
        interface->Fail(kSceneListScript, "It names no scene that could be played.");
    RunStep(GameSteps().createScene);

    TMainLoop::TServices services;
    services.getEvent = [platform](TEvent* e) { platform->GetEvent(e); };
    services.handleEvent = [platform](TEvent* e) {
        if (TWindowManager* manager = platform->GetWindowManager())
            manager->HandleEvent(e);
    };
    // Once a failure has been told, closing exits at once with status 0; otherwise the player is
    // asked through the quit script.
    services.closeRequest = [platform, interface] {
        if (interface->IsEnding())
            platform->Exit(0);
        else
            VerifyQuit(platform);
    };
    services.topModal = [platform]() -> TWindow* {
        TWindowManager* manager = platform->GetWindowManager();
        return manager ? manager->GetTopModalWindow() : nullptr;
    };
    TMainLoop loop(std::move(services));
    loop.Run();
    // A game whose interface could not go on did not end well, however the player closed it.
    if (interface->IsEnding())
        platform->Exit(1);
    // Sounds are stopped and cursors released only after the loop has returned.
    g_SFXManager.KillAll();
    RunStep(GameSteps().releaseCursors);
}
