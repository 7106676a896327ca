/*
 * Keeps every loaded TMvecFont alive in mFonts and maps names to them in mByName, whose raw
 * pointers stay valid as long as this TFontData does. GetMvec resolves a name in order: a cached
 * entry, the built-in font for the default or an empty name, a font read from a file, then the
 * kFallbackFile font, and last the built-in copy. Whatever it settles on is cached under the asked
 * name, so each name is resolved only once.
 */
#include "render/text/font_data.h"

#include "core/debug/debug_log.h"
#include "core/files/file.h"
#include "core/time/run_time.h"
#include "render/text/builtin_font.h"
#include "render/text/mvec_font.h"

#include <cstring>

TFontData::TFontData() = default;
TFontData::~TFontData() = default;

// Returns a pointer into owned storage: the vector holds unique_ptrs, so its growth moves only
// those pointers and never the fonts they point to.
TMvecFont* TFontData::Keep(std::unique_ptr<TMvecFont> font)
{
    mFonts.push_back(std::move(font));
    return mFonts.back().get();
}

TMvecFont* TFontData::Builtin()
{
    auto found = mByName.find(kDefaultName);
    if (found != mByName.end())
        return found->second;
    // TMvecFont takes ownership of its byte buffer, so the built-in table is copied into a fresh
    // one.
    auto bytes = std::make_unique<unsigned char[]>(kBuiltinFontSize);
    std::memcpy(bytes.get(), kBuiltinFontData, kBuiltinFontSize);
    TMvecFont* font = Keep(std::make_unique<TMvecFont>(std::move(bytes), kBuiltinFontSize));
    mByName[kDefaultName] = font;
    return font;
}

std::unique_ptr<TMvecFont> TFontData::LoadFile(const str& name)
{
    const TOwnRunSpan loading;
    TFile file;
    if (!file.Open(name, kFileRead)) {
        WriteDbg("ERROR: font %s is missing or does not open", name.c_str());
        return nullptr;
    }
    // The size comes from seeking to the end; a size of zero or an error below zero both count as
    // an empty font.
    file.Seek(0, kSeekEnd);
    const long size = file.Tell();
    file.Seek(0, kSeekStart);
    if (size <= 0) {
        WriteDbg("ERROR: font %s is empty", name.c_str());
        return nullptr;
    }
    auto bytes = std::make_unique<unsigned char[]>(static_cast<size_t>(size));
    const unsigned long got = file.Read(bytes.get(), static_cast<unsigned long>(size));
    if (got != static_cast<unsigned long>(size)) {
        WriteDbg("ERROR: font %s: read %lu of %ld bytes", name.c_str(), got, size);
        return nullptr;
    }
    auto font = std::make_unique<TMvecFont>(std::move(bytes), static_cast<size_t>(size));
    // The bytes parsed but gave no glyphs, so returning null sends GetMvec on to the fallback.
    if (font->IsEmpty()) {
        WriteDbg("ERROR: font %s holds no usable glyphs; using the fallback font", name.c_str());
        return nullptr;
    }
    return font;
}

TMvecFont* TFontData::GetMvec(const str& name)
{
    auto found = mByName.find(name);
    if (found != mByName.end())
        return found->second;
    if (name == str(kDefaultName) || name.empty())
        return Builtin();
    TMvecFont* font = nullptr;
    if (auto loaded = LoadFile(name)) {
        font = Keep(std::move(loaded));
    } else if (name != str(kFallbackFile)) {
        font = GetMvec(kFallbackFile);
    } else {
        font = Builtin();
    }
    // Stored under the asked name, so a missing file is looked for only once.
    mByName[name] = font;
    return font;
}
