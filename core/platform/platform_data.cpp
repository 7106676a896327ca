/*
 * Holds the platform's per-process state and drives the host window. At construction it creates
 * the window, asset and string-table managers and works out the user, common and desktop folders;
 * it also owns the display, cursor and frame-rate logic. Window work goes through the
 * TPlatformHost and drawing through the render link, and a failed graphics step ends the process.
 * SetFullscreen and SwapDisplayMode read SetDisplay's record of the mode actually reached, not the
 * mode that was asked for.
 */
#include "core/platform/platform_data.h"

#include "core/debug/debug_log.h"
#include "core/files/asset.h"
#include "core/files/file.h"
#include "core/files/make_folders.h"
#include "core/platform/platform.h"
#include "core/platform/product_info.h"
#include "core/platform/render_link.h"
#include "core/platform/sound_link.h"
#include "core/platform/window_system_link.h"
#include "core/strings/string_table.h"
#include "core/time/time_source.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

bool gbFlashPlaying = false;
bool gbZvUnicode = false;
bool gbQuenmarrUnicode = false;
// Written by SetFullscreen with the height of the main display.
float gyFlip = 0.0f;

namespace {

// Line numbers the graphics failure report has always carried, per step.
int GraphicsFailureLine(TPlatformHost::EGraphicsStep step)
{
    switch (step) {
    case TPlatformHost::EGraphicsStep::kPixelFormat: return 955;
    case TPlatformHost::EGraphicsStep::kContext: return 964;
    case TPlatformHost::EGraphicsStep::kDrawable: return 970;
    case TPlatformHost::EGraphicsStep::kCurrentContext: return 971;
    case TPlatformHost::EGraphicsStep::kUpdate: return 972;
    case TPlatformHost::EGraphicsStep::kNone: break;
    }
    return 0;
}

}  // namespace

TPlatformData::TPlatformData(int, char**, bool, std::unique_ptr<TPlatformHost> host) : mHost(std::move(host))
{
    // Seeds rand from the clock; TPlatform's constructor later draws its random seeds from it.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    TFile::mResourceDir = TFile::LocateResourceDir();
    TFile::ScanForResources();

    mWindowManager = GetWindowSystemLink().CreateWindowManager();
    mAssetManager = std::make_unique<TAssetManager>();
    TAssetManager::SetInstance(mAssetManager.get());
    mStringTable = std::make_unique<TStringTable>();

    // Timer measures from this moment.
    mStartTime = TimerNow();

    // The folders derive from the lower-case product name and the host's account home, which is an
    // empty string when there is no host.
    const TFile::TFolders folders = TFile::DefaultFolders(GetProductName(), [this] { return mHost ? mHost->AccountHome() : str(""); });
    mUserDir = folders.user;
    mCommonDir = folders.common;
    mDesktopDir = folders.desktop;
    // The desktop belongs to the user; only our own folders are made.
    if (!mCommonDir.empty())
        MakeFoldersFor(mCommonDir + "/");
    if (!mUserDir.empty())
        MakeFoldersFor(mUserDir + "/");

    // The debug log restarts inside the user folder once that folder exists.
    ResetDbg(mUserDir.c_str());
    mWindowTitle = TV_PRODUCT_NAME;
}

// Each Destroy call clears its member, so running them after TPlatform's destructor already has
// does nothing more.
TPlatformData::~TPlatformData()
{
    DestroyWindowManager();
    mIdleTasks.DestroyAll();
    DestroySoundManager();
    DestroyStringTable();
    DestroyAssetManager();
}

void TPlatformData::DestroyWindowManager()
{
    if (mWindowManager)
        GetWindowSystemLink().DestroyWindowManager(mWindowManager);
    mWindowManager = nullptr;
}

void TPlatformData::DestroySoundManager()
{
    if (mSoundManager)
        GetSoundLink().DestroyManager(mSoundManager);
    mSoundManager = nullptr;
}

void TPlatformData::DestroyStringTable()
{
    mStringTable.reset();
}

void TPlatformData::DestroyAssetManager()
{
    // The global asset manager is cleared only while it still points at this one.
    if (mAssetManager && TAssetManager::GetInstance() == mAssetManager.get())
        TAssetManager::SetInstance(nullptr);
    mAssetManager.reset();
}

unsigned TPlatformData::Timer() const
{
    return TimerNow() - mStartTime;
}

str TPlatformData::GetProductName()
{
    str name(TV_PRODUCT_NAME);
    name.downcase();
    return name;
}

str TPlatformData::GetVersion()
{
    return str(TV_PRODUCT_VERSION);
}

void TPlatformData::Exit(int code)
{
    // Code 0 only marks the quit. Any other code is also kept as the exit status and passed to the
    // host.
    mQuitRequested = true;
    if (code == 0)
        return;
    mExitStatus = code;
    if (mHost)
        mHost->EndsWith(code);
}

bool TPlatformData::StringToClipboard(const str&)
{
    return false;
}

str TPlatformData::StringFromClipboard()
{
    return str();
}

bool TPlatformData::GetViewPortScale(float* out) const
{
    // The scale is written when out is given, but the result is always false.
    if (out)
        *out = mViewPortScale;
    return false;
}

void TPlatformData::SetWindowTitle(const char* title)
{
    mWindowTitle = title ? title : "";
    mHost->SetWindowTitle(mWindowTitle);
}

// --- display ---

void TPlatformData::CheckGraphics(TPlatformHost::EGraphicsStep step, const str& error)
{
    // kNone means the step succeeded. Any other step prints the error with its report line and
    // ends the process with status -2.
    if (step == TPlatformHost::EGraphicsStep::kNone)
        return;
    std::fprintf(stderr, "aglGetError %s in file %s at line %d\n", error.c_str(), "platformdata",
                 GraphicsFailureLine(step));
    std::fflush(stderr);
    std::exit(-2);
}

void TPlatformData::SetDisplay(unsigned width, unsigned height, bool fullscreen)
{
    TRenderLink& render = GetRenderLink();
    const bool firstCall = !mHost->HasMainWindow();
    if (firstCall) {
        HideCursorOverContent();
        str error;
        CheckGraphics(mHost->CreateMainWindow(width, height, mWindowTitle, &error), error);
    }

    // wasWindow means the last call left a window of this same size. For example, when an 800x600
    // window gets SetDisplay(800, 600, true) and the display refuses, the result is unchanged, so
    // the window is not centred and the pointer is not moved. A windowed call, or a refused switch
    // from another size, centres the window and warps the pointer.
    const bool wasWindow = !firstCall && !mFullscreenWanted && width == mWidth && height == mHeight;
    const bool askedFullscreen = fullscreen;
    mHost->SetWindowMode(width, height, fullscreen);
    // The window manager or the display may refuse full screen; the game then stays in a window.
    fullscreen = fullscreen && mHost->IsDisplayCaptured();
    // A refused switch from a window of this size leaves the window, and the pointer, where they
    // were; any windowed call is placed anew.
    const bool unchanged = wasWindow && askedFullscreen && !fullscreen;
    if (fullscreen)
        HideCursorOverContent();
    else if (!unchanged)
        mHost->CenterWindow();

    mHost->ShowWindow(true);
    if (firstCall)
        mHost->RaiseWindow();
    if (!unchanged)
        mHost->WarpMouseToWindowCenter();

    // The mode reached after the capture check is recorded, not the one asked for; SetFullscreen
    // compares against it.
    mFullscreenWanted = fullscreen;
    mWidth = width;
    mHeight = height;

    str error;
    // The graphics context is activated only after the window has been shown and placed.
    CheckGraphics(mHost->ActivateContext(&error), error);

    render.SetDisplay(width, height, fullscreen);

    // On the first fill the cursor is hidden while the frame is cleared. The call goes through the
    // platform when it exists, otherwise directly.
    if (!mDisplayFilled) {
        mDisplayFilled = true;
        TPlatform* platform = TPlatform::GetInstance();
        if (platform)
            platform->ShowCursor(false);
        else
            ShowCursor(false);
        render.ClearFrame(width, height);
        if (platform)
            platform->ShowCursor(true);
        else
            ShowCursor(true);
    }

    if (!mCursorInited) {
        mCursorInited = true;
        // The picture is the built-in file that TPlatform::RegisterFiles adds; it is installed
        // once.
        render.InstallCursor("__systemcursor__.png", TPoint(1, 1));
    }

    render.ResetClipping(width, height, false);

    if (!render.HasVectorDraw())
        render.CreateVectorDraw();
}

bool TPlatformData::SetFullscreen(bool on)
{
    // gyFlip is refreshed even when no switch follows.
    gyFlip = mHost->MainDisplayHeight();
    unsigned width = 0, height = 0;
    bool current = false;
    GetDisplay(&width, &height, &current);
    // When already in the wanted mode, nothing changes and the call succeeds. Otherwise success
    // means SetDisplay reached that mode.
    if (current == on)
        return true;
    SetDisplay(width, height, on);
    return mFullscreenWanted == on;
}

void TPlatformData::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen)
{
    // The stored values are defaults that the render link may overwrite; null outputs are skipped.
    unsigned w = mWidth, h = mHeight;
    bool fs = mFullscreenWanted;
    GetRenderLink().GetDisplay(&w, &h, &fs);
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (fullscreen)
        *fullscreen = fs;
}

void TPlatformData::SwapDisplayMode()
{
    // Acts only while full screen is wanted. A captured display drops to a hidden window.
    // Otherwise full screen is set up again behind a hidden window, which is then shown with the
    // cursor hidden over it.
    if (!mFullscreenWanted)
        return;
    unsigned width = 0, height = 0;
    GetDisplay(&width, &height, nullptr);
    if (mHost->IsDisplayCaptured()) {
        mHost->SetWindowMode(width, height, false);
        mHost->ShowWindow(false);
    } else {
        mHost->ShowWindow(false);
        mHost->SetWindowMode(width, height, true);
        mHost->ShowWindow(true);
        HideCursorOverContent();
    }
}

// --- cursor ---

bool TPlatformData::IsMouseInContent()
{
    return mHost->IsMouseInContent();
}

void TPlatformData::HideCursorOverContent()
{
    // The cursor is hidden only when it is showing and the pointer is over the content;
    // ShowCursorOutsideContent handles the mirror case.
    if (mHost->IsCursorVisible() && mHost->IsMouseInContent())
        mHost->SetCursorVisible(false);
}

void TPlatformData::ShowCursorOutsideContent()
{
    if (!mHost->IsCursorVisible() && !mHost->IsMouseInContent())
        mHost->SetCursorVisible(true);
}

void TPlatformData::ShowCursor(bool show)
{
    // The game draws its own cursor over the content; the system one only shows outside it.
    mCursorWanted = show;
    if (show)
        ShowCursorOutsideContent();
    else
        HideCursorOverContent();
}

void TPlatformData::SetCursor(std::shared_ptr<TTexture> texture, TPoint hotspot, bool flag)
{
    TRenderLink& render = GetRenderLink();
    // A hardware cursor is refused when the renderer has hardware cursors off, and a null texture
    // is ignored; in both cases nothing changes.
    if (flag && !render.HardwareCursorsEnabled())
        return;
    if (!texture)
        return;
    HideCursorOverContent();
    render.SetCursor(std::move(texture), hotspot, flag);
}

// --- frames ---

void TPlatformData::DisplayConfigurationChanged()
{
    GetRenderLink().RebuildDisplay();
    // The refresh listeners rebuild textures at the start of the next frame.
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->RequestTextureRefresh();
}

void TPlatformData::LogFrameRate()
{
    // mShowFPS below 0 means the setting has not been checked yet. The environment variable is
    // read once and the answer kept.
    if (mShowFPS < 0)
        mShowFPS = std::getenv("GANTRIMOLE_SHOWFPS") ? 1 : 0;
    if (!mShowFPS)
        return;
    const uint32_t now = Timer();
    mFrameTime[mFrameTimeIndex] = now;
    // Stamps fill a ring of 15 slots. A report comes only when the ring wraps to 0 and more than
    // 1000 ms have passed since the last report. mFrameTime[0] is then the oldest stamp, so a span
    // of 700 ms gives 14000 / 700 = 20 fps.
    mFrameTimeIndex = (mFrameTimeIndex + 1) % 15;
    if (mFrameTimeIndex != 0 || now - mLastFPSTime <= 1000)
        return;
    // Fifteen stamps span fourteen frame intervals.
    const uint32_t span = now - mFrameTime[0];
    WriteDbg("fps: %f", span ? 14000.0 / span : 0.0);
    mLastFPSTime = now;
}
