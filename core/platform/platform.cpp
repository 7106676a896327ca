/*
 * Builds and tears down the engine's single platform object, which owns a TPlatformData and
 * forwards most requests to it or to the render, sound and window-system links. The constructor
 * runs startup in a fixed order: defaults and command line into the configuration, random seeding,
 * the settings file, file folders and resource scan, string tables, then product name and version.
 * The destructor shuts the services down in a fixed order before deleting the data. GetInstance
 * returns this object from the start of construction until the destructor clears it.
 */
#include "core/platform/platform.h"

#include "core/debug/debug_log.h"
#include "core/files/asset.h"
#include "core/files/file.h"
#include "core/platform/browser.h"
#include "core/platform/platform_data.h"
#include "core/platform/render_link.h"
#include "core/platform/sound_link.h"
#include "core/platform/system_cursor.h"
#include "core/platform/window_system_link.h"
#include "core/strings/string_table.h"
#include "core/system/identifiers.h"
#include "core/xml/xml_node.h"

#include <cstdlib>

TPlatform* TPlatform::mPlatform = nullptr;

namespace {

// The text after "-url=" up to the next space or the end.
void ReadCommandLineSettings(const str& commandLine)
{
    // For "game -url=abc -v", at is 5 and start is 10, and the space at 13 gives length 3, so
    // "abc" is stored. With no later space the length is -1 and the rest of the line is taken.
    const unsigned at = commandLine.find(str("-url="));
    if (at != str::npos) {
        const unsigned start = at + 5;
        const unsigned space = commandLine.find(' ', 0, start);
        const int length = space == str::npos ? -1 : int(space - start);
        TConfig::SetConfig(TConfig::kDownloadURL, commandLine.substr(start, length));
    }
    if (commandLine.find(str("--stringtest")) != str::npos)
        TConfig::SetConfig("stringtest", "1");
}

void ReadSettingsFile()
{
    const char* path = "::assets/settings.xml";
    if (!TFile::Exists(path))
        return;
    TXmlNode root;
    TXmlNode* settings = root.ParseFile(path) ? root.GetChild("settings") : nullptr;
    if (!settings) {
        WriteDbg("Settings file '%s' ignored: it holds no <settings> element", path + 2);
        return;
    }
    // Each child of <settings> is stored as a configuration entry named after the element and
    // holding its content; ResetChildren restarts the walk at the first child.
    settings->ResetChildren();
    str name;
    TXmlNode* child = nullptr;
    while (settings->GetNextChild(&name, &child))
        TConfig::SetConfig(child->GetName(), child->GetContent());
}

// Extra string tables in a folder: files whose names begin with "string" and hold ".xml".
void MergeStringTables(TStringTable& table, const char* folder)
{
    // GetNextFile returns names that carry the folder prefix, and the prefix is cut before
    // matching, so "user:strings_fr.xml" is tested as "strings_fr.xml". The full name is what gets
    // merged.
    const unsigned prefixLength = str(folder).length();
    str name;
    while (TFile::GetNextFile(folder, &name, false)) {
        const str file = name.substr(prefixLength);
        if (file.find(str("string")) == 0 && file.find(str(".xml")) != str::npos)
            table.MergeStringTable(name);
    }
}

}  // namespace

TPlatform::TPlatform(TPlatformData* data)
{
    // Set first, so GetInstance already answers for anything the rest of the constructor calls.
    mPlatform = this;

    TConfig::SetConfig("memorymax", "100000000");
    TConfig::SetConfig("texturememorymax", "100000000");

    ReadCommandLineSettings(data->CommandLine());
    // Keeps the UTF-8 mode as it stood before the settings file is read below.
    TConfig::SetConfig("utf8modeinit", TConfig::GetConfig(TConfig::kUTF8Mode, ""));

    mData = data;

    // Each of the four seeds mixes three rand() results as a*b*8 + (c >> 3), wrapping at 32 bits.
    // rand was seeded from the clock when the TPlatformData was built.
    uint32_t seeds[4];
    for (uint32_t& seed : seeds) {
        const uint32_t a = uint32_t(std::rand()), b = uint32_t(std::rand()), c = uint32_t(std::rand());
        seed = a * b * 8u + (c >> 3);
    }
    mData->Random().SeedArray(seeds, 4);

    if (TWindowManager* wm = mData->WindowManager())
        GetWindowSystemLink().AttachWindowScript(wm);

    TConfig::SetConfig(TConfig::kComputerId, zvGetComputerId());

    ReadSettingsFile();

    TFile::SetFolders(TFile::TFolders{mData->UserFolder(), mData->CommonFolder(), mData->DesktopFolder()});
    // Hooked in before the scan so the scan registers the built-in cursor file. The destructor
    // unhooks it only if it is still this function.
    TFile::mRegisterFiles = &TPlatform::RegisterFiles;
    TFile::ScanForResources();

    TStringTable* strings = mData->StringTable();
    // The window manager switches to the string table only when strings.xml loaded. String files
    // in the user folder are merged before those in the common folder.
    if (strings->LoadStringTable("strings.xml")) {
        if (TWindowManager* wm = mData->WindowManager())
            GetWindowSystemLink().EnableStringTable(wm, true);
    }
    MergeStringTables(*strings, "user:");
    MergeStringTables(*strings, "common:");

    const str product = TPlatformData::GetProductName();
    const str version = TPlatformData::GetVersion();
    WriteDbg("%s, version %s.", product.c_str(), version.c_str());
    TConfig::SetConfig(TConfig::kGameName, product);
    TConfig::SetConfig(TConfig::kGameVersion, version);

    GetSoundLink().RegisterDataSources();
}

// Services go down before the data that owns them, and mPlatform is cleared before the game state
// is destroyed. Each Destroy call nulls what it frees, so ~TPlatformData repeating them does
// nothing. The configuration is cleared and the file system shut down only after the data is gone.
TPlatform::~TPlatform()
{
    mData->DestroyWindowManager();
    mData->TaskList().DestroyAll();
    mData->DestroySoundManager();
    GetRenderLink().DestroyVectorDraw();
    GetRenderLink().ShutDownRenderer();
    mPlatform = nullptr;
    GetWindowSystemLink().DestroyGameState();
    mData->DestroyStringTable();
    mData->DestroyAssetManager();
    delete mData;
    mData = nullptr;
    TConfig::Clear();
    TFile::ShutDownFileSystem();
    if (TFile::mRegisterFiles == &TPlatform::RegisterFiles)
        TFile::mRegisterFiles = nullptr;
}

TWindowManager* TPlatform::GetWindowManager() const
{
    return mData->WindowManager();
}
TAssetManager* TPlatform::GetAssetManager() const
{
    return mData->AssetManager();
}
TStringTable* TPlatform::GetStringTable() const
{
    return mData->StringTable();
}
TSoundManager* TPlatform::GetSoundManager() const
{
    return mData->SoundManager();
}
// The list belongs to the data and lives until the destructor deletes it.
TTaskList* TPlatform::GetTaskList() const
{
    return &mData->TaskList();
}

void TPlatform::AdoptTask(TTask* task)
{
    mData->TaskList().AdoptTask(task);
}
bool TPlatform::OrphanTask(TTask* task)
{
    return mData->TaskList().OrphanTask(task);
}
void TPlatform::AdoptTextureRefreshListener(TTask* task)
{
    mTextureRefreshListeners.AdoptTask(task);
}
bool TPlatform::OrphanTextureRefreshListener(TTask* task)
{
    return mTextureRefreshListeners.OrphanTask(task);
}

void TPlatform::RunTextureRefresh()
{
    // The flag drops before the listeners run, so a refresh that one of them requests runs at the
    // next call.
    if (!mTextureRefreshPending)
        return;
    mTextureRefreshPending = false;
    mTextureRefreshListeners.DoAll(TTask::kIdleContext);
}

void TPlatform::GetEvent(TEvent* e)
{
    mData->GetEvent(e);
}
unsigned TPlatform::Timer() const
{
    return mData->Timer();
}

unsigned TPlatform::InputTime() const
{
    return mData->InputTime();
}
unsigned TPlatform::Rand()
{
    return mData->Random().Rand32();
}
void TPlatform::GenerateGUID(uint32_t* out)
{
    zvGenerateGUID(out);
}

void TPlatform::SetDisplay(unsigned width, unsigned height, bool fullscreen)
{
    // The window manager gets the new size before the display changes, and clipping is reset
    // afterwards.
    if (TWindowManager* wm = mData->WindowManager())
        GetWindowSystemLink().EnsureScreen(wm, width, height);
    mData->SetDisplay(width, height, fullscreen);
    GetRenderLink().ResetClipping(width, height, true);
}

void TPlatform::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen)
{
    mData->GetDisplay(width, height, fullscreen);
}
bool TPlatform::SetFullscreen(bool on)
{
    return mData->SetFullscreen(on);
}
bool TPlatform::IsFullscreen() const
{
    return mData->IsFullscreen();
}
bool TPlatform::FolderTakenByAnother(const str& lockPath)
{
    return mData->Host().FolderTakenByAnother(lockPath);
}

void TPlatform::ShowMessageBox(const str& title, const str& text)
{
    mData->Host().ShowMessageBox(title, text);
}

bool TPlatform::IsForeground() const
{
    return mData->IsForeground();
}
int TPlatform::GetCursorMode() const
{
    return mData->GetCursorMode();
}
void TPlatform::SetCursor(std::shared_ptr<TTexture> texture, TPoint hotspot, bool flag)
{
    mData->SetCursor(std::move(texture), hotspot, flag);
}
void TPlatform::ShowCursor(bool show)
{
    mData->ShowCursor(show);
}
void TPlatform::SetWindowTitle(const str& title)
{
    mData->SetWindowTitle(title.c_str());
}
void TPlatform::CreateApplicationWindow()
{
    mData->CreateApplicationWindow();
}

bool TPlatform::OpenBrowser(const char* url)
{
    return LaunchBrowser(url);
}
bool TPlatform::StringToClipboard(const str& text)
{
    return mData->StringToClipboard(text);
}
str TPlatform::StringFromClipboard()
{
    return mData->StringFromClipboard();
}
void TPlatform::Exit(int code)
{
    mData->Exit(code);
}

bool TPlatform::InitSound()
{
    TSoundLink& sound = GetSoundLink();
    // The manager is created only when none exists. If creation gives null the call returns false,
    // and a later call tries again.
    if (!mData->SoundManager())
        mData->SetSoundManager(sound.CreateManager());
    TSoundManager* manager = mData->SoundManager();
    return manager ? sound.Init(manager) : false;
}

void TPlatform::RegisterFiles()
{
    // A file already present under that name is left in place.
    if (!TFile::Exists("__systemcursor__.png"))
        TFile::AddMemoryFile("__systemcursor__.png", gCursor, static_cast<unsigned>(gCursorSize));
}
